#version 440
// The blurred texture kept where the mask's alpha passes the threshold, with
// a soft edge of `spread` around it; or, without a mask, inside a rounded
// rectangle (`clipRect` in texture coordinates, `clipRadius` and `pixelSize`
// in item units).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float thresholdMin;
    float spread;
    float maskOn;
    float clipOn;
    vec4 clipRect;
    float clipRadius;
    vec2 pixelSize;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D maskSource;

void main()
{
    vec4 color = texture(source, qt_TexCoord0);
    float keep = 1.0;
    if (maskOn > 0.5) {
        float m = texture(maskSource, qt_TexCoord0).a;
        float low = thresholdMin * (1.0 - spread);
        float high = thresholdMin + (1.0 - thresholdMin) * spread;
        keep = high > low ? smoothstep(low, high, m) : step(thresholdMin, m);
    } else if (clipOn > 0.5) {
        vec2 p = qt_TexCoord0 * pixelSize;
        vec2 origin = clipRect.xy * pixelSize;
        vec2 halfSize = clipRect.zw * pixelSize * 0.5;
        vec2 q = abs(p - origin - halfSize) - halfSize + vec2(clipRadius);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - clipRadius;
        keep = clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = color * keep * qt_Opacity;
}
