#version 440

// Darkens the stage outside and inside the play circle; an optional soft band
// blends the inner into the outer darkness near the rim. Premultiplied black.

layout(location = 0) in vec2 vPosition;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float outerDarkAlpha;
    float innerDarkAlpha;
    float smoothBrightness;
    vec4 stageRect;      // x, y, width, height
    vec4 geometryParams; // render width, render height, square scale, ring ratio
};

float smoothStep01(float x)
{
    float c = clamp(x, 0.0, 1.0);
    return c * c * (3.0 - 2.0 * c);
}

void main()
{
    vec2 stageCenter = stageRect.xy + stageRect.zw * 0.5;
    float shortSide = min(max(geometryParams.x, 1.0), max(geometryParams.y, 1.0));
    float layoutSquareSide = max(1.0, shortSide * geometryParams.z);
    float outerRadius = max(1.0, layoutSquareSide * 0.5);
    float radius = distance(vPosition, stageCenter);

    float innerAlpha = innerDarkAlpha;
    if (smoothBrightness >= 0.5) {
        float ringRadius = outerRadius * geometryParams.w;
        float blendStart = (outerRadius + ringRadius) * 0.5;
        float blendSpan = outerRadius - blendStart;
        if (blendSpan > 1e-6 && radius > blendStart) {
            float t = smoothStep01((radius - blendStart) / blendSpan);
            innerAlpha = innerDarkAlpha + (outerDarkAlpha - innerDarkAlpha) * t;
        }
    }

    float edgeHalfWidth = max(fwidth(radius) * 0.5, 0.5);
    float circleCoverage = 1.0 - smoothstep(outerRadius - edgeHalfWidth, outerRadius + edgeHalfWidth, radius);
    float alpha = mix(outerDarkAlpha, innerAlpha, circleCoverage) * qt_Opacity;
    fragColor = alpha <= 0.0 ? vec4(0.0) : vec4(0.0, 0.0, 0.0, alpha);
}
