#version 440

// The particle layer composited over the frame, clipped to the stage circle,
// optionally fading toward its edge, scaled by the firework brightness.

layout(location = 0) in vec2 uv;
layout(location = 1) in vec4 tint;
layout(location = 2) in vec2 scenePosition;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float animationTime;
    float exposure;
    float brightness;
    vec4 patternRect;
    vec4 materialAndEdge;
    vec4 clipBounds;
};

layout(binding = 1) uniform sampler2D sourceTexture;
layout(binding = 2) uniform sampler2D colorTexture;

void main()
{
    vec4 color = texture(sourceTexture, uv);
    float r = distance(scenePosition, materialAndEdge.yz);
    float pw = max(fwidth(r), 0.5);
    float coverage = 1.0 - smoothstep(clipBounds.x - pw, clipBounds.x, r);
    if (materialAndEdge.w > 0.0)
        coverage *= 1.0 - smoothstep(materialAndEdge.w, clipBounds.x, r);
    fragColor = vec4(min(color.rgb, vec3(color.a)) * brightness, color.a) * coverage * qt_Opacity;
}
