#version 440
// The intro's backdrop texture over the captured blurred backdrop: 0 grain,
// 1 warp, 2 caustic, moving with `time` (seconds) at strength `amp`. All
// arithmetic in 32-bit floats.
precision highp float;
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    float amp;
    float mode;
};
layout(binding = 1) uniform sampler2D source;

float hash(vec2 p)
{
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

float valueNoise(vec2 p)
{
    vec2 cell = floor(p);
    vec2 w = fract(p);
    w = w * w * (3.0 - 2.0 * w);
    float a = hash(cell);
    float b = hash(cell + vec2(1.0, 0.0));
    float c = hash(cell + vec2(0.0, 1.0));
    float d = hash(cell + vec2(1.0, 1.0));
    return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}

void main()
{
    vec2 uv = qt_TexCoord0;
    int kind = int(mode + 0.5);
    vec4 color;
    if (kind == 1) {
        vec2 offset = vec2(valueNoise(5.0 * uv + vec2(0.2 * time, 0.0)),
                           valueNoise(5.0 * uv + vec2(0.0, 0.16 * time) + vec2(11.3, 11.3))) - 0.5;
        color = texture(source, uv + offset * amp * 0.01);
    } else if (kind == 2) {
        float c = sin(20.0 * uv.x + 12.0 * uv.y + 0.7 * time) + sin(16.0 * uv.y - 9.0 * uv.x - 0.5 * time);
        c = clamp(0.5 * c + 0.5, 0.0, 1.0);
        c = c * c * c;
        color = texture(source, uv);
        color.rgb += vec3(0.55, 0.5, 0.65) * c * amp * 0.14;
    } else {
        float g = hash(700.0 * uv + vec2(17.0 * time, 13.0 * time)) - 0.5;
        color = texture(source, uv);
        color.rgb += vec3(g * amp * 0.05);
    }
    fragColor = color * qt_Opacity;
}
