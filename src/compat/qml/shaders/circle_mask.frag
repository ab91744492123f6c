#version 440
// The source kept inside the circle inscribed in the item: the antialiased
// white circle of radius half the side, thresholded at `thresholdMin`.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float thresholdMin;
    vec2 pixelSize;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec2 p = qt_TexCoord0 * pixelSize;
    float radius = 0.5 * min(pixelSize.x, pixelSize.y);
    // Coverage of the antialiased circle edge, one pixel wide.
    float coverage = clamp(radius - length(p - 0.5 * pixelSize) + 0.5, 0.0, 1.0);
    float keep = step(thresholdMin, coverage);
    fragColor = texture(source, qt_TexCoord0) * keep * qt_Opacity;
}
