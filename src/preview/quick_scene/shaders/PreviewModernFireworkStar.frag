#version 440

// A four-pointed star: a superellipse of exponent 0.6, antialiased by its distance.

layout(location = 0) in vec2 uv;
layout(location = 1) in vec2 scenePosition;
layout(location = 2) in vec4 tint;

layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float dx;
    float dy;
    float pass;
    vec4 edgeMask;
};

void main()
{
    vec2 point = 2.0 * uv - 1.0;
    vec2 p = sqrt(point * point + 0.000324);
    float shape = pow(p.x, 0.6) + pow(p.y, 0.6) - 1.0;
    vec2 gradient = 0.6 * pow(max(p, vec2(0.001)), vec2(-0.4));
    float dist = shape / length(gradient);
    float pw = max(length(fwidth(point)), 0.0001);
    float alpha = (1.0 - smoothstep(-pw / 2.0, pw / 2.0, dist)) * tint.a * qt_Opacity;
    fragColor = vec4(tint.rgb * alpha, alpha);
}
