#version 440

// The modern firework's blur passes (1 horizontal bright pass, 2 vertical) and
// the composite (0) of the softened image, the bloom and the edge fade.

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

layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D bloomSource;

vec4 brightPass(vec4 c)
{
    return vec4(c.rgb * smoothstep(0.55, 0.9, dot(c.rgb, vec3(0.2126, 0.7152, 0.0722))), 0.0);
}

void main()
{
    if (pass > 0.5) {
        vec2 offset = pass < 1.5 ? vec2(dx, 0.0) : vec2(0.0, dy);
        vec4 c = texture(source, uv);
        vec4 lo = texture(source, uv - offset);
        vec4 hi = texture(source, uv + offset);
        if (pass < 1.5) {
            c = brightPass(c);
            lo = brightPass(lo);
            hi = brightPass(hi);
        }
        fragColor = (0.5 * c + 0.25 * (lo + hi)) * qt_Opacity;
        return;
    }
    vec4 c = texture(source, uv);
    vec2 o = 0.65 * fwidth(uv);
    vec4 n = texture(source, uv + vec2(o.x, 0.0)) + texture(source, uv - vec2(o.x, 0.0))
        + texture(source, uv + vec2(0.0, o.y)) + texture(source, uv - vec2(0.0, o.y));
    vec4 softened = mix(c, (4.0 * c + n) / 8.0, 0.18);
    vec3 bloom = 0.08 * texture(bloomSource, uv).rgb;
    float bloomAlpha = clamp(max(bloom.r, max(bloom.g, bloom.b)), 0.0, 1.0);
    float alpha = softened.a + bloomAlpha * (1.0 - softened.a);
    float edge = edgeMask.w > 0.0 ? 1.0 - smoothstep(edgeMask.z, edgeMask.w, distance(scenePosition, edgeMask.xy)) : 1.0;
    fragColor = vec4(min(softened.rgb + bloom, vec3(1.0)), alpha) * qt_Opacity * edge;
}
