#version 440

// The modern firework: fifteen turning ray sectors with a dot pattern, a white
// wash, a glowing core with eleven light rays, the star field, a halo with a
// big blurred colour ball, a small soft ball and a drawn fallback ball.

layout(location = 0) in vec2 vTexCoord;

layout(location = 0) out vec4 fragColor;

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

layout(binding = 1) uniform sampler2D source;
layout(binding = 3) uniform sampler2D colorBallBigSource;
layout(binding = 4) uniform sampler2D starsSource;

const vec3 LUMA = vec3(0.2126, 0.7152, 0.0722);

int renderFlagsFromFloat(float v)
{
    return int(floor(v + 0.5));
}

bool hasRenderFlag(int flags, int bit)
{
    return (flags & bit) != 0;
}

float wrapAngleDegrees(float a)
{
    float w = mod(a, 360.0);
    return w < 0.0 ? w + 360.0 : w;
}

float shortestAngleDistanceDegrees(float a, float b)
{
    float d = wrapAngleDegrees(a - b);
    if (d > 180.0)
        d = 360.0 - d;
    return abs(d);
}

vec4 over(vec4 a, vec4 d)
{
    return a + d * (1.0 - a.a);
}

float fireworkSectorCoverage(float angle, float start, float radius, float outer, float pw)
{
    float centre = start + 6.0;
    float edge = radians(6.0 - shortestAngleDistanceDegrees(angle, centre)) * radius;
    float feather = max(pw, radius * 0.0061086523);
    float angular = smoothstep(-feather, feather, edge);
    float radial = 1.0 - smoothstep(outer - pw, outer + pw, radius);
    return angular * radial;
}

float sampleCirclePattern(vec2 localPos, float exitScale)
{
    float d = timing.y;
    if (d <= 0.0)
        return 0.0;
    float R = clipRadius;
    vec2 p = localPos * exitScale;
    float phase = fract(4.0 * length(p) / d - brightnessAndPatternOffset.w);
    float envelope;
    if (phase <= 0.8)
        envelope = 1.125 * phase * phase + 0.1;
    else if (phase <= 0.82)
        envelope = 1.0 - 25.0 * (phase - 0.8);
    else
        envelope = 0.5 - 2.7777777 * (phase - 0.82);
    vec2 spacing = vec2(2.0 * R / 64.0, 2.0 * R / 128.0);
    vec2 cell = fract((p + brightnessAndPatternOffset.yz) / spacing) - 0.5;
    float circle = 1.0 - length(cell);
    return clamp((circle * circle * envelope - 0.1) * 24.0 + 0.1, 0.0, 1.0);
}

vec3 sectorBaseColor(int i)
{
    int k = ((i % 5) + 5) % 5;
    if (k == 0)
        return vec3(1.0, 0.32156864, 0.078431375);
    if (k == 1)
        return vec3(0.9607843, 0.28235295, 0.5803922);
    if (k == 2)
        return vec3(0.0, 0.63529414, 0.9490196);
    if (k == 3)
        return vec3(0.7294118, 0.9490196, 0.0);
    return vec3(1.0, 0.84705883, 0.0);
}

vec3 cyclingSectorColor(int sector)
{
    int cycle = int(floor(timing.z * 9.0));
    int index = ((3 + sector - cycle) % 5 + 5) % 5;
    return sectorBaseColor(index);
}

vec4 proceduralColorBall(vec2 p01)
{
    float r = length(2.0 * (p01 - 0.5));
    if (r >= 1.0)
        return vec4(0.0);
    vec2 q = 2.0 * p01 - 1.0;
    vec3 upper = mix(vec3(1.0, 0.02, 0.88), vec3(0.0, 1.0, 1.0),
        (1.0 - smoothstep(0.0, 0.7, abs(q.x))) * (1.0 - smoothstep(-0.6, 0.3, q.y)));
    vec3 colour = mix(upper, vec3(1.0, 0.95, 0.0), smoothstep(0.0, 0.75, q.y));
    float alpha = 1.0 - smoothstep(0.72, 1.0, r);
    return vec4(colour * alpha, alpha);
}

vec4 sampleColorBallLayer(vec2 localPos, float radius, float alpha, float aspect, bool useTexture)
{
    if (radius <= 0.0 || alpha <= 0.0)
        return vec4(0.0);
    vec2 p = localPos / vec2(radius, max(0.01, radius * aspect));
    if (length(p) >= 1.45)
        return vec4(0.0);
    vec2 p01 = 0.5 * p + 0.5;
    if (p01.x < 0.0 || p01.y < 0.0 || p01.x > 1.0 || p01.y > 1.0)
        return vec4(0.0);
    vec4 c = useTexture ? texture(source, sourceRect.xy + p01 * sourceRect.zw) : proceduralColorBall(p01);
    float edge = 1.0 - smoothstep(0.94, 1.0, length(p));
    return c * alpha * edge;
}

float bigColorBallFadeProgress(float T)
{
    return smoothstep(0.017, 0.15, T);
}

float bigColorBallBlurProgress(float t)
{
    return 0.2 + 0.25 * clamp((0.95 - colorBallBig.y) / 0.51, 0.0, 1.0) + 0.55 * smoothstep(0.06, 0.8, t);
}

float lumaOf(vec3 x)
{
    return dot(pow(max(x, vec3(0.0)), vec3(2.2)), LUMA);
}

vec3 preserveColorBallBrightness(vec3 c, vec3 ref)
{
    return c * pow(lumaOf(ref) / max(lumaOf(c), 0.00001), 0.45454547);
}

vec4 sampleBlurredColorBallLayer(vec2 localPos, float radius, float alpha, float lightAlpha, float aspect,
    bool useTexture, float blur)
{
    if (radius <= 0.0 || alpha <= 0.0)
        return vec4(0.0);
    float fade = smoothstep(0.5, 0.75, blur);
    float softness = smoothstep(0.0, 1.0, blur);
    vec2 uv = 0.5 * localPos / vec2(radius, radius * aspect) + 0.5;
    float level = log2(1.0 + 12.0 * blur * blur);
    vec4 c = useTexture ? textureLod(colorBallBigSource, uv, level) : proceduralColorBall(uv);
    vec3 tint = clamp(c.rgb / max(c.a, 1.0 / 255.0), 0.0, 1.0);
    float r = length(2.0 * uv - 1.0);
    float pw = max(fwidth(r), 0.002);
    float trigger = 1.0 - smoothstep(0.85 - pw, 0.85 + pw, r);
    vec3 fadeTint = vec3(1.0, 0.98, 0.9) * max(tint.r, max(tint.g, tint.b));
    float fadeCoverage = 1.0 - smoothstep(0.76, 0.98, r);
    float coverage = mix(trigger, fadeCoverage, softness);
    vec3 radiance = preserveColorBallBrightness(mix(tint, fadeTint, fade), tint) * lightAlpha * coverage;
    return vec4(radiance, alpha * coverage);
}

vec4 sampleSoftColorBallLayer(vec2 localPos, float radius, float alpha, float aspect, bool useTexture, float progress)
{
    if (radius <= 0.0 || alpha <= 0.0)
        return vec4(0.0);
    vec2 p = localPos / vec2(radius, max(0.01, radius * aspect));
    vec2 uv = 0.5 * p + 0.5;
    float retire = progress * progress;
    float level = log2(1.0 + 12.0 * retire);
    vec4 c = useTexture ? textureLod(colorBallBigSource, clamp(uv, 0.0, 1.0), level) : proceduralColorBall(uv);
    vec3 tint = c.rgb / max(c.a, 1.0 / 255.0);
    float feather = mix(0.035, 0.16, retire);
    float coverage = 1.0 - smoothstep(0.85 - feather, 0.85 + feather, length(p));
    return vec4(0.9 * tint * alpha * coverage, alpha * coverage);
}

vec4 sampleFirework(vec2 texCoord)
{
    float R = clipRadius;
    float Q = quadRadius;
    float B = brightnessAndPatternOffset.x;
    float T = timing.w + 0.033333335;

    float exitProgress = smoothstep(0.86, 1.1, T);
    float exitScale = mix(1.0, 1.045, exitProgress);
    vec2 localPos = (2.0 * texCoord - 1.0) * Q / exitScale;
    float radius = length(localPos);
    float pw = max(0.75, 0.5 * length(abs(dFdx(localPos)) + abs(dFdy(localPos))));

    float boost = clamp((B - 0.8) / 0.4, 0.0, 1.0);
    float centerGain = min(B, 1.0) * mix(0.96, 1.0, boost);
    float triggerPeak = 1.0 - clamp((0.95 - colorBallBig.y) / 0.51, 0.0, 1.0);
    float washBase = clamp((B - 0.5) / 0.5, 0.0, 1.0);
    float washGain = washBase * washBase * mix(1.0, 1.2, boost);

    float fireworkAlpha = fireworkAndHole.x;
    float rotation = fireworkAndHole.y;
    float holeRadius = fireworkAndHole.z;
    float holeMaskRadius = fireworkAndHole.w;
    float colorBallRadius = colorBallSmall.x;
    float colorBallAlpha = min(1.0, colorBallSmall.y * centerGain);
    float sourceAspect = max(0.01, colorBallSmall.z);
    float fallbackColorBallRadius = colorBallSmall.w;
    float colorBallBigRadius = colorBallBig.x;
    float colorBallBigAlpha
        = pow(min(1.0, colorBallBig.y * centerGain * mix(1.0, 1.35, triggerPeak)), mix(1.0, 0.75, boost));
    float fallbackColorBallAlpha = min(1.0, colorBallBig.z * centerGain);
    int flags = renderFlagsFromFloat(colorBallBig.w);
    bool useTextureBall = hasRenderFlag(flags, 8);

    if (hasRenderFlag(flags, 32))
        return vec4(0.0);

    float holeMask = holeMaskRadius > 0.0 ? smoothstep(holeRadius, holeMaskRadius, radius) : 1.0;

    vec4 rays = vec4(0.0);
    if (hasRenderFlag(flags, 1) && radius <= outerRadius + pw && fireworkAlpha > 0.0) {
        float angle = wrapAngleDegrees(degrees(atan(localPos.y, localPos.x)));
        float contribution = clamp(fireworkAlpha / 0.9, 0.0, 1.0);
        float phase = wrapAngleDegrees(angle + 12.0 - rotation);
        int sector = int(floor((phase + 6.0) / 24.0)) % 15;
        float start = -12.0 + rotation + 24.0 * float(sector);
        float coverage = fireworkSectorCoverage(angle, start, radius, outerRadius, pw);
        if (coverage > 0.0) {
            float field = clamp(radius / R, 0.0, 1.0);
            float arrival = 0.045 + 0.055 * field;
            float launch = smoothstep(arrival, arrival + 0.06, timing.w);
            float headProgress = smoothstep(0.36, 1.0, outerRadius / R);
            float headFeather = mix(0.24, 0.2, headProgress);
            float edgeArrival = smoothstep(1.0, 1.06, outerRadius / R);
            float headFade = smoothstep(1.0 - headFeather, 1.01, radius / outerRadius);
            float front = 1.0 - headFade * (1.0 - edgeArrival);
            float sectorAlpha = contribution * coverage * launch * front * mix(0.76, 0.82, boost)
                * mix(0.85, 1.0, clamp((B - 0.5) / 0.5, 0.0, 1.0));

            float dist = shortestAngleDistanceDegrees(angle, start + 6.0);
            float axial = 1.0 - smoothstep(0.0, 6.0, dist);
            float patternCoverage = smoothstep(-pw, pw, radians(5.28 - dist) * radius);
            float circleLight = sampleCirclePattern(localPos, exitScale) * patternCoverage;

            float colorRise = smoothstep(0.16, 0.34, timing.w / 1.067);
            float radialTint = smoothstep(0.05, 1.0, field);
            float saturation = mix(1.12, 0.98, radialTint) * mix(1.0, 1.04, colorRise);
            float brightness = mix(0.82, 0.94, boost) * mix(0.6, 1.14, radialTint) * mix(0.9, 1.04, axial)
                * mix(0.7, 1.05, circleLight);
            vec3 base = cyclingSectorColor(sector);
            vec3 beam = mix(vec3(dot(base, LUMA)), base, saturation);
            beam = mix(beam, vec3(1.0), radialTint * (base.b > base.r ? 0.01 : 0.025));
            beam = clamp(beam * brightness, 0.0, 1.0);
            rays = over(vec4(beam * sectorAlpha, sectorAlpha), rays);
        }
    }

    float burstEdge = 1.0 - smoothstep(0.8 * R, R, length(localPos * exitScale));
    vec4 layer = rays * holeMask * burstEdge;

    vec3 wash = vec3(0.0);
    if (hasRenderFlag(flags, 1) && outerRadius > 0.0 && fireworkAlpha > 0.0) {
        float spread = smoothstep(0.09, 0.32, T);
        float wr = R * mix(0.42, 1.08, spread);
        float wf = R * mix(0.32, 0.18, spread);
        float edge = 1.0 - smoothstep(wr - wf, wr + wf, radius);
        float retire = smoothstep(0.8, 1.07, T);
        float cr = R * mix(-0.3, 1.3, retire);
        float clearing = smoothstep(cr - 0.26 * R, cr + 0.26 * R, radius);
        float washAlpha = mix(0.05, 0.07, boost) * fireworkAlpha * edge * clearing * washGain;
        wash = vec3(0.86, 0.88, 0.91) * washAlpha;
    }

    vec4 core = vec4(0.0);
    float lightRetirement = clamp((T - 0.48) / 0.44, 0.0, 1.0);
    float shrink = 1.0 - lightRetirement * lightRetirement;
    if (hasRenderFlag(flags, 1) && fireworkAlpha > 0.0 && shrink > 0.0) {
        float burst = clamp(T / 0.075, 0.0, 1.0);
        float dispersion = burst * burst * (3.0 - 2.0 * burst) * (1.0 - lightRetirement * lightRetirement * lightRetirement);
        vec2 lp = localPos / (R * shrink * 0.75);
        float coreWidth = mix(0.03, 0.06, dispersion);
        float density = exp(-dot(lp, lp) / (coreWidth * coreWidth));
        if (radius < 0.34 * R) {
            float reach = B / 1.2;
            for (int k = 0; k < 11; ++k) {
                vec4 axes = glowFields[2 * k];
                vec4 shape = glowFields[2 * k + 1];
                vec2 rel = lp - shape.xy * reach;
                vec2 f = vec2(dot(rel, axes.xy) * axes.z / reach, dot(rel, vec2(-axes.y, axes.x)) * axes.w);
                float rayDensity = shape.z * exp(-1.7 * dot(f, f));
                float blend = max(0.12 - abs(density - rayDensity), 0.0) / 0.12;
                float sharedPart = clamp(min(density, rayDensity) / 0.12, 0.0, 1.0);
                density = max(density, rayDensity) + 0.03 * blend * blend * sharedPart;
            }
        }
        float glowAlpha = 0.85 * pow(clamp(density, 0.0, 1.0), mix(2.4, 1.05, dispersion));
        core = vec4(vec3(1.0, 0.96, 0.7) * glowAlpha, glowAlpha);
    }

    vec4 stars = min(vec4(1.0), texture(starsSource, texCoord * starsUvTransform.zw + starsUvTransform.xy)
            * mix(1.0, 1.05, boost));
    layer = over(stars, layer);

    if (hasRenderFlag(flags, 2)) {
        vec4 under = layer;
        float haloRetirement = smoothstep(0.065, 0.24, T);
        float haloOpacity = 0.95 * smoothstep(0.0, 0.033, T) * (1.0 - haloRetirement);
        float hr = timing.x * mix(1.0, 1.06, haloRetirement);
        vec4 halo = sampleColorBallLayer(0.72 * hr * localPos / max(radius, 1.0), hr, 1.0, sourceAspect, useTextureBall);
        vec3 haloTint = mix(halo.rgb / max(halo.a, 1.0 / 255.0), vec3(1.0), 0.15);
        float hd = max(0.0, radius / hr - 0.7) / 0.62;
        float haloAlpha = exp(-2.0 * hd * hd) * smoothstep(0.6, 0.72, radius / hr) * haloOpacity
            * mix(0.28, 0.34, boost) * min(B, 1.0);
        float a = haloAlpha + layer.a * (1.0 - haloAlpha);
        layer = vec4(min(layer.rgb + haloTint * haloAlpha, vec3(a)), a);

        float ballOpacity = colorBallBigAlpha * mix(0.9, 1.0, max(triggerPeak, boost));
        float triggerLight = 0.95 * min(B, 1.0) * mix(0.8, 1.0, boost);
        float peakHold = 1.0 - smoothstep(0.07, 0.17, T);
        float light = mix(ballOpacity * mix(1.0, 1.25, boost), triggerLight, peakHold);
        float gold = exp(-dot(localPos, localPos) / ((0.12 * R) * (0.12 * R)));
        light *= mix(0.8, 1.0, gold);

        vec4 ball = sampleBlurredColorBallLayer(localPos, colorBallBigRadius, ballOpacity, light, sourceAspect,
            useTextureBall, bigColorBallBlurProgress(T));
        float body = clamp(ball.a / max(ballOpacity, 0.00001), 0.0, 1.0);
        vec4 underlay = mix(layer, under, body);
        vec3 goldLight = vec3(1.0, 0.88, 0.48) * gold * colorBallBigAlpha * bigColorBallFadeProgress(T) * 0.28;
        layer = vec4(1.2 * preserveColorBallBrightness(ball.rgb + goldLight, ball.rgb) + underlay.rgb, underlay.a);
    }

    if (hasRenderFlag(flags, 4))
        layer = over(sampleSoftColorBallLayer(localPos, colorBallRadius, colorBallAlpha, sourceAspect, useTextureBall,
                         clamp(T / 0.35, 0.0, 1.0)),
            layer);

    if (hasRenderFlag(flags, 16))
        layer = over(sampleColorBallLayer(localPos, fallbackColorBallRadius, fallbackColorBallAlpha, 1.0, false), layer);

    layer.rgb += wash * (1.0 - layer.a);

    float c = clamp(1.1 * core.a, 0.0, 1.0);
    layer = vec4(1.1 * core.rgb + layer.rgb * (1.0 - c), c + layer.a * (1.0 - c));

    float fieldEdge = 1.0 - 0.42 * smoothstep(0.98 * R, 1.06 * R, radius);
    return layer * fieldEdge;
}

void main()
{
    fragColor = sampleFirework(vTexCoord) * qt_Opacity;
}
