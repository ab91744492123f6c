#version 440

// One rounded corner of the working area: inside the arc the panel's own
// pixels, outside it the strip beside the panel, and a one-device-pixel
// separator ring along the inside of the arc. Colours and textures are
// premultiplied.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 baseColor;
    vec4 surfaceColor;
    float nativeMaterial;
    vec4 nativeTintColor;
    vec4 wallpaperBaseColor;
    vec4 panelBackingColor;
    vec4 separatorColor;
    float separatorWidth;
};

layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D panelSource;

vec4 over(vec4 top, vec4 bottom)
{
    return top + bottom * (1.0 - top.a);
}

void main()
{
    vec2 uv = qt_TexCoord0;
    vec4 wallpaper = texture(source, uv);
    vec4 sceneBacking = over(wallpaper, wallpaperBaseColor);
    vec4 backing = over(surfaceColor, sceneBacking);

    float d = length(uv - vec2(1.0, 1.0));
    float e = length(vec2(dFdx(d), dFdy(d)));
    float coverage = smoothstep(1.0 - e * 0.5, 1.0 + e * 0.5, d);

    vec4 panel = over(texture(panelSource, uv), panelBackingColor);
    vec4 result;
    if (nativeMaterial > 0.5) {
        panel = over(panel, nativeTintColor);
        result = mix(panel, nativeTintColor, coverage) * qt_Opacity;
    } else {
        panel = over(panel, sceneBacking);
        result = mix(panel, backing, coverage) * qt_Opacity;
    }

    float inner = smoothstep(1.0 - separatorWidth - e * 0.5, 1.0 - separatorWidth + e * 0.5, d);
    float ring = clamp(inner - coverage, 0.0, 1.0);
    fragColor = over(separatorColor * ring * qt_Opacity, result);
}
