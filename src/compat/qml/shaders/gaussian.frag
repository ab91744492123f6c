#version 440
// One pass of a separable Gaussian: 17 linear taps along `direction`
// (one texel, in texture coordinates), spread over `radius` texels.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 direction;
    float radius;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    const int taps = 8;
    float sigma = max(radius / 3.0, 0.0001);
    float stride = radius / float(taps);
    vec4 sum = texture(source, qt_TexCoord0);
    float total = 1.0;
    for (int i = 1; i <= taps; ++i) {
        float d = stride * float(i);
        float w = exp(-0.5 * (d * d) / (sigma * sigma));
        vec2 offset = direction * d;
        sum += w * (texture(source, qt_TexCoord0 + offset) + texture(source, qt_TexCoord0 - offset));
        total += 2.0 * w;
    }
    fragColor = (sum / total) * qt_Opacity;
}
