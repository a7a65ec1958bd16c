# Bloom, last step: lays the bloom picture, weighted by its own colour, and
# the grain, by its alpha, over the frame in one pass: the frame becomes
# (1 - a) x (frame + bloom x bloom) + a x grain, where a is the grain's alpha.
# The second technique, CombineWithBlur, lays the smeared picture of the
# motion blur over the frame by its own alpha b first, in the same pass: the
# frame becomes (1 - b) x frame + b x smeared before the rest. Its output is
# premultiplied: the blend keeps (1 - b) x (1 - a) of the frame and adds the
# colour.
# The quad arrives pre-transformed, in pixels of the frame.
# The grain is stretched over the frame, larger than it is on any screen of
# 256 pixels or more each way, so it reads its first level only: with a mip
# filter the rasteriser would work out a level for every pixel to no end.
parameter texture tex0 "the bloom picture, small"
parameter texture tex1 "the grain"
parameter texture blurred "the smeared picture of the motion blur, half size"

shader vertex screenVS
in vec4 inPosition;
in vec2 inTexCoord0;
out vec2 vTexCoord;
void main() {
    vec2 ndc = vec2(inPosition.x * 2.0 / uTargetSize.x - 1.0, 1.0 - inPosition.y * 2.0 / uTargetSize.y);
    gl_Position = PlatToClip(vec4(ndc, inPosition.z, 1.0));
    vTexCoord = inTexCoord0;
}
end

shader fragment combineFS
uniform sampler2D tex0;
uniform sampler2D tex1;
in vec2 vTexCoord;
out vec4 outColour;
void main() {
    vec3 bloom = texture(tex0, vTexCoord).rgb;
    vec4 grain = texture(tex1, vTexCoord);
    outColour = vec4((1.0 - grain.a) * bloom * bloom + grain.a * grain.rgb, grain.a);
}
end

shader fragment combineBlurFS
uniform sampler2D tex0;
uniform sampler2D tex1;
uniform sampler2D blurred;
in vec2 vTexCoord;
out vec4 outColour;
void main() {
    vec3 bloom = texture(tex0, vTexCoord).rgb;
    vec4 grain = texture(tex1, vTexCoord);
    vec4 smeared = texture(blurred, vTexCoord);
    vec3 under = smeared.rgb * smeared.a + bloom * bloom;
    outColour = vec4((1.0 - grain.a) * under + grain.a * grain.rgb, grain.a + smeared.a * (1.0 - grain.a));
}
end

technique Combine
  pass P0
    vertex screenVS
    fragment combineFS
    render ALPHABLENDENABLE TRUE
    render SRCBLEND ONE
    render DESTBLEND INVSRCALPHA
    render CULLMODE NONE
    texture 0 tex0
    texture 1 tex1
    sampler 1 MIPFILTER NONE
end

technique CombineWithBlur
  pass P0
    vertex screenVS
    fragment combineBlurFS
    render ALPHABLENDENABLE TRUE
    render SRCBLEND ONE
    render DESTBLEND INVSRCALPHA
    render CULLMODE NONE
    texture 0 tex0
    texture 1 tex1
    texture 2 blurred
    sampler 1 MIPFILTER NONE
    sampler 2 MINFILTER LINEAR
    sampler 2 MAGFILTER LINEAR
    sampler 2 MIPFILTER NONE
    sampler 2 ADDRESSU CLAMP
    sampler 2 ADDRESSV CLAMP
end
