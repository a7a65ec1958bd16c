# The blob shadow under a car: the decal laid over the ground triangles
# under the car, darkening them by the shadow texture's alpha. The texture's
# colour is black; its alpha falls off toward the rim of the footprint.
# Drawn after the ground without writing depth, so that it never hides what
# stands on it. The decal's ground triangles reach far beyond the footprint,
# where the clamped texture's transparent border must hold: no mipmaps,
# whose small levels would smear the shadow across the ground.
# Beyond the footprint (texture coordinates outside 0 to 1) the decal reads
# only that transparent border and leaves the ground as it is, so four clip
# planes cut the triangles to the footprint: the rasteriser then fills the
# footprint alone instead of every ground triangle under the car. The
# vertices arrive in world space and are placed as the fixed-function
# pipeline places them.
parameter texture tex0

shader vertex decalVS
in vec4 inPosition;
in vec2 inTexCoord0;
out vec2 vTexCoord;
void main() {
    vec4 world = uWorld * vec4(inPosition.xyz, 1.0);
    vec4 view = uView * world;
    gl_Position = PlatToClip(uProjection * view);
    vTexCoord = inTexCoord0;
    gl_ClipDistance[0] = inTexCoord0.x;
    gl_ClipDistance[1] = 1.0 - inTexCoord0.x;
    gl_ClipDistance[2] = inTexCoord0.y;
    gl_ClipDistance[3] = 1.0 - inTexCoord0.y;
}
end

shader fragment decalFS
uniform sampler2D tex0;
in vec2 vTexCoord;
out vec4 outColour;
void main() {
    outColour = texture(tex0, vTexCoord);
}
end

technique Shadow
  pass P0
    vertex decalVS
    fragment decalFS
    render LIGHTING FALSE
    render ZWRITEENABLE FALSE
    render CULLMODE NONE
    render ALPHABLENDENABLE TRUE
    render SRCBLEND SRCALPHA
    render DESTBLEND INVSRCALPHA
    render CLIPPLANEENABLE 15
    sampler 0 MIPFILTER NONE
    sampler 0 ADDRESSU CLAMP
    sampler 0 ADDRESSV CLAMP
    texture 0 tex0
end
