#version 440

// The rainbow disc: three repeats of five colour bands with grey stripes and a
// pulsing dot grid, growing out from the centre and fading at its radius.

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

const float PI = 3.14159265358979;

vec3 bandColor(float c)
{
    if (c < 0.2)
        return vec3(1.0, 0.3529, 0.0706);
    if (c < 0.4)
        return vec3(1.0, 0.8471, 0.0);
    if (c < 0.6)
        return vec3(0.7216, 0.8235, 0.0);
    if (c < 0.8)
        return vec3(0.0, 0.6275, 0.9137);
    return vec3(0.9294, 0.2275, 0.6118);
}

void main()
{
    float t = animationTime;
    float rho = distance(uv, vec2(0.5));
    float A = tint.a;
    float theta = atan(1.0 - 2.0 * uv.y, 2.0 * uv.x - 1.0);
    float k = 3.0 * (theta + PI) / (2.0 * PI);
    float c = fract(fract(k) + 0.2 * floor(9.0 * t));
    vec3 base = bandColor(c);

    vec2 P = vec2((scenePosition.x - patternRect.x) / patternRect.z, 1.0 - (scenePosition.y - patternRect.y) / patternRect.w);
    vec2 cell = fract(64.0 * (2.0 * P - 1.0)) - 0.5;
    float dotValue = pow(1.0 - length(cell), 2.0);

    float phi = fract(4.0 * rho - 2.0 * (1.0 - A));
    float envelope;
    if (phi <= 0.8)
        envelope = 1.125 * phi * phi + 0.1;
    else if (phi <= 0.82)
        envelope = 1.0 - 25.0 * (phi - 0.8);
    else
        envelope = 0.5 - 2.7777777 * (phi - 0.82);
    float darkDots = 1.0 - clamp(24.0 * (dotValue * envelope - 0.1) + 0.1, 0.0, 1.0);

    float s = fract(5.0 * k + 0.03);
    float mask = s <= 0.56 ? 1.0 : darkDots;
    float L = 3.0 * abs(rho - 0.25) + 0.25;
    vec3 colored = base * (1.0 + mask * (L - 1.0));
    vec3 color;
    float stripe;
    if (fract(5.0 * k) <= 0.5) {
        color = vec3(L);
        stripe = 0.5;
    } else {
        color = colored;
        stripe = 1.0;
    }

    float w = clamp((1.0 - A) / 0.2, 0.0, 1.0);
    float grow = clamp(3.0 * (w - rho) - 0.5, 0.0, 1.0);
    float fade = clamp(2.0 * (clamp(A / 0.4, 0.0, 1.0) + rho) - 1.0, 0.0, 1.0);
    float inside = rho <= 0.5 ? 1.0 : 0.0;
    float edge = clipBounds.z > 0.0
        ? 1.0 - smoothstep(clipBounds.y, clipBounds.z, distance(scenePosition, materialAndEdge.yz))
        : 0.0;
    float alpha = 0.75 * grow * fade * stripe * inside * edge;
    fragColor = vec4(color * alpha, alpha) * qt_Opacity;
}
