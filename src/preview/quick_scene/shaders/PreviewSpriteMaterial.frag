#version 440

// A premultiplied sprite texel, averaged over the pixel's footprint, with the
// time-driven brightness effects: 1 pulse, 2 wave.

layout(location = 0) in vec2 vTexCoord;
layout(location = 1) in float vOpacity;
layout(location = 2) in float vWave;
layout(location = 3) in float vAbsWave;
layout(location = 4) in float vEffect;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float wave;
    float absWave;
    float effect;
};

layout(binding = 1) uniform sampler2D source;

vec4 sampleFootprintAverage(vec2 uv)
{
    vec2 r = fwidth(uv) * 0.25;
    return (texture(source, uv + vec2(r.x, r.y)) + texture(source, uv + vec2(-r.x, r.y))
               + texture(source, uv + vec2(r.x, -r.y)) + texture(source, uv + vec2(-r.x, -r.y)))
        * 0.25;
}

void main()
{
    if (vOpacity <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    vec4 texel = sampleFootprintAverage(vTexCoord);
    if (texel.a <= 0.0) {
        fragColor = vec4(0.0);
        return;
    }
    vec3 color = texel.rgb / texel.a;
    if (vEffect > 1.5) {
        color *= 0.95 + max(0.65 * vWave, 0.0);
        color = 0.5 + (color - 0.5) * (1.0 + min(-0.55 * vWave, 0.0));
    } else if (vEffect > 0.5) {
        color *= 0.95 + 0.5 * vAbsWave;
    }
    color = clamp(color, 0.0, 1.0);
    fragColor = vec4(color * texel.a, texel.a) * vOpacity;
}
