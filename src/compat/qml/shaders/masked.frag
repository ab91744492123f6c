#version 440
// The blurred texture kept where the mask's alpha passes the threshold, with
// a soft edge of `spread` around it.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float thresholdMin;
    float spread;
    float maskOn;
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
    }
    fragColor = color * keep * qt_Opacity;
}
