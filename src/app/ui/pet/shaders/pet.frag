#version 440

layout(location = 0) in vec2 uv;

layout(location = 0) out vec4 fragColor;

layout(binding = 1) uniform sampler2D skin;

void main()
{
    vec4 colour = texture(skin, uv);
    // Cut-out edges: a texel below half alpha writes neither colour nor depth.
    if (colour.a < 0.5)
        discard;
    fragColor = vec4(colour.rgb * colour.a, colour.a);
}
