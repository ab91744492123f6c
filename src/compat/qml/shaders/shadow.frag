#version 440
// The source over its shadow: the shadow texture's alpha, read scaled about
// the centre and moved by `shadowOffset` (texture coordinates), tinted with
// the straight colour `shadowColor` (its alpha the shadow's opacity).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 shadowColor;
    vec2 shadowOffset;
    float shadowScale;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D shadowSource;

void main()
{
    vec4 front = texture(source, qt_TexCoord0);
    vec2 at = (qt_TexCoord0 - shadowOffset - vec2(0.5)) / shadowScale + vec2(0.5);
    float inside = step(0.0, at.x) * step(0.0, at.y) * step(at.x, 1.0) * step(at.y, 1.0);
    float alpha = texture(shadowSource, at).a * inside * shadowColor.a;
    vec4 shadow = vec4(shadowColor.rgb * alpha, alpha);
    fragColor = (front + shadow * (1.0 - front.a)) * qt_Opacity;
}
