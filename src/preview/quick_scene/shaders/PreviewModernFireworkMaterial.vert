#version 440

layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aTexCoord;

layout(location = 0) out vec2 vTexCoord;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float quadRadius;
    float clipRadius;
    float outerRadius;
    vec4 fireworkAndHole;
    vec4 colorBallSmall;
    vec4 colorBallBig;
    vec4 sourceRect;
    vec4 timing;
    vec4 glowFields[22];
    vec4 starsUvTransform;
    vec4 brightnessAndPatternOffset;
};

void main()
{
    vTexCoord = aTexCoord;
    gl_Position = qt_Matrix * vec4(aPosition, 0.0, 1.0);
}
