/*
 * Reduces Direct3D fixed-function state to a 64-bit shape and turns a shape into GLSL define lines
 * that specialise the shader sources below. PlatFixedFunctionShape packs the stage count, each
 * enabled stage's texture presence, coordinate set, operations and arguments, the alpha test's
 * comparison and fog. State the shaders treat alike packs alike, so equal shapes give equal
 * defines. PlatFixedFunctionDefines unpacks the same fields through the same layout. The prelude
 * holds the version line, which GLSL needs first, and the PlatToClip the vertex shader calls.
 */
#include "Platform/OpenGL/FixedFunctionShader.h"

#include <cstdio>

namespace {

// The shape's bits: the stage count, each stage's fields, the alpha test's
// comparison (less one) and fog.
constexpr int kStageCountBits = 2;
// Each stage takes 16 bits, which the eight fields below fill exactly (1+1+3+2+2+3+2+2); the stage
// count sits in the low 2 bits, so stage n starts at bit 2 + 16n.
constexpr int kStageBits = 16;
// With three stages, as the ivec3 defines assume, the alpha comparison starts at bit 50 and fog at
// bit 53, well inside 64 bits.
constexpr int kAlphaFuncShift = kStageCountBits + kStageBits * kPlatTextureStages;
constexpr int kFogShift = kAlphaFuncShift + 3;

// A field within a stage's bits: where it starts and how wide it is.
struct StageField {
    int shift;
    int bits;
};
// Shifts are within the stage's 16 bits; for stage 1 the colour operation lies at bit 2 + 16 + 2 =
// 20.
constexpr StageField kHasTexture{0, 1};
constexpr StageField kTexCoordIndex{1, 1};
constexpr StageField kColorOp{2, 3};
constexpr StageField kColorArg1{5, 2};
constexpr StageField kColorArg2{7, 2};
constexpr StageField kAlphaOp{9, 3};
constexpr StageField kAlphaArg1{12, 2};
constexpr StageField kAlphaArg2{14, 2};

// The operations the shader tells apart; any other adds.
DWORD OperationCase(DWORD op) {
    // Direct3D numbers DISABLE 1 through MODULATE2X 5 and ADD 7, so every case fits the 3-bit
    // fields; SUBTRACT (10), for one, becomes 7 and the shader adds.
    return op >= D3DTOP_DISABLE && op <= D3DTOP_MODULATE2X ? op : D3DTOP_ADD;
}

// The texture, the current colour, or else the diffuse colour.
DWORD ArgumentCase(DWORD argument) {
    // DIFFUSE 0, CURRENT 1 and TEXTURE 2 fit the 2-bit argument fields; an argument with modifier
    // bits, or any other source, reads as diffuse.
    return argument == D3DTA_TEXTURE || argument == D3DTA_CURRENT ? argument : D3DTA_DIFFUSE;
}

// With the test off, or a comparison outside NEVER to ALWAYS, ALWAYS is used, so every pixel
// passes.
DWORD AlphaFuncCase(const PlatStateValues& state) {
    const DWORD func = state.RenderState(D3DRS_ALPHAFUNC);
    if (!state.RenderState(D3DRS_ALPHATESTENABLE) || func < D3DCMP_NEVER || func > D3DCMP_ALWAYS)
        return D3DCMP_ALWAYS;
    return func;
}

// Takes the given number of bits starting at the shift; the cast comes after the shift, so fields
// above bit 31 still come out.
unsigned Field(uint64_t shape, int shift, int bits) {
    return static_cast<unsigned>(shape >> shift) & ((1u << bits) - 1);
}

unsigned StageValue(uint64_t shape, int stage, StageField field) {
    return Field(shape, kStageCountBits + kStageBits * stage + field.shift, field.bits);
}

} // namespace

uint64_t PlatFixedFunctionShape(const PlatStateValues& state,
                                const std::array<bool, kPlatTextureStages>& stageHasTexture, bool fog) {
    uint64_t shape = 0;
    int stages = 0;
    // Counts stages up to the first whose colour operation is disabled; that stage and every one
    // after it stay all zero in the shape.
    for (; stages < kPlatTextureStages; ++stages) {
        if (state.StageState(stages, D3DTSS_COLOROP) == D3DTOP_DISABLE)
            break;
        // Each put ORs a value in at the current stage's offset; the case functions keep every
        // value within its field's width.
        auto put = [&](StageField field, DWORD value) {
            shape |= uint64_t{value} << (kStageCountBits + kStageBits * stages + field.shift);
        };
        put(kHasTexture, stageHasTexture[stages]);
        // Only texture coordinate set 1 is told apart; any other index uses set 0.
        put(kTexCoordIndex, state.StageState(stages, D3DTSS_TEXCOORDINDEX) == 1);
        put(kColorOp, OperationCase(state.StageState(stages, D3DTSS_COLOROP)));
        put(kColorArg1, ArgumentCase(state.StageState(stages, D3DTSS_COLORARG1)));
        put(kColorArg2, ArgumentCase(state.StageState(stages, D3DTSS_COLORARG2)));
        put(kAlphaOp, OperationCase(state.StageState(stages, D3DTSS_ALPHAOP)));
        put(kAlphaArg1, ArgumentCase(state.StageState(stages, D3DTSS_ALPHAARG1)));
        put(kAlphaArg2, ArgumentCase(state.StageState(stages, D3DTSS_ALPHAARG2)));
    }
    // The count goes in the low two bits, which the stage offsets skip.
    shape |= static_cast<uint64_t>(stages);
    // Stored less one, so NEVER 1 to ALWAYS 8 becomes 0 to 7 and fits 3 bits.
    shape |= uint64_t{AlphaFuncCase(state) - D3DCMP_NEVER} << kAlphaFuncShift;
    shape |= uint64_t{fog} << kFogShift;
    return shape;
}

// Stages past the count come out as 0 in every ivec3; the fragment shader never reads them, since
// KV_STAGES leaves those stages out.
std::string PlatFixedFunctionDefines(uint64_t shape) {
    char line[64];
    std::string defines;
    auto define = [&](const char* name, StageField field) {
        std::snprintf(line, sizeof line, "#define %s ivec3(%u, %u, %u)\n", name, StageValue(shape, 0, field),
                      StageValue(shape, 1, field), StageValue(shape, 2, field));
        defines += line;
    };
    // KV_ALPHA_FUNC gets D3DCMP_NEVER added back, so the shader compares against Direct3D's own
    // numbers 1 to 8.
    std::snprintf(line, sizeof line, "#define KV_STAGES %u\n#define KV_FOG %u\n#define KV_ALPHA_FUNC %u\n",
                  Field(shape, 0, kStageCountBits), Field(shape, kFogShift, 1),
                  Field(shape, kAlphaFuncShift, 3) + D3DCMP_NEVER);
    defines += line;
    // KV_TEXTUREn chooses, per stage, between a sampled texel and opaque white.
    for (int stage = 0; stage < kPlatTextureStages; ++stage) {
        std::snprintf(line, sizeof line, "#define KV_TEXTURE%d %u\n", stage,
                      StageValue(shape, stage, kHasTexture));
        defines += line;
    }
    define("KV_TEXCOORD_INDEX", kTexCoordIndex);
    define("KV_COLOR_OP", kColorOp);
    define("KV_COLOR_ARG1", kColorArg1);
    define("KV_COLOR_ARG2", kColorArg2);
    define("KV_ALPHA_OP", kAlphaOp);
    define("KV_ALPHA_ARG1", kAlphaArg1);
    define("KV_ALPHA_ARG2", kAlphaArg2);
    return defines;
}

// Shared start of every program: the version line, the transform uniforms and PlatToClip. The
// half-pixel shift is w / size in clip space, since a pixel spans 2 / size in normalized
// coordinates; at 800 pixels wide with w = 1, x moves by 0.00125. Depth z = 0 becomes -w, and z =
// w stays w.
const char* const kPlatShaderPrelude = R"(#version 330 core
uniform mat4 uWorld;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec2 uTargetSize;

// Direct3D puts pixel centres at integer screen coordinates, OpenGL at
// half-integers: shift by half a pixel. Flip y so that row 0 is the top, and
// map depth 0..w to -w..w.
vec4 PlatToClip(vec4 position) {
    vec2 halfPixel = position.w / uTargetSize;
    return vec4(position.x + halfPixel.x, halfPixel.y - position.y, 2.0 * position.z - position.w, position.w);
}
)";

// Vertex stage. Pretransformed vertices carry screen x and y, with w holding the reciprocal of the
// w used; x = 400 on an 800-wide target maps to 0, the centre. Scaling by w lets PlatToClip treat
// it like any projected vertex, and its colour passes unlit. Other vertices go through world, view
// and projection and are lit per vertex when uLighting is set: light type 3 shines along its
// direction unattenuated, and other lights add nothing beyond range a.w. Fog runs from 1 at the
// start distance to 0 at the end: with 10 and 110, view depth 60 gives 0.5.
const char* const kPlatFixedFunctionVertexShader = R"(
in vec4 inPosition;
in vec3 inNormal;
in vec4 inDiffuse;
in vec2 inTexCoord0;
in vec2 inTexCoord1;

uniform int uPretransformed;
uniform int uLighting;
uniform vec4 uAmbient;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialEmissive;
uniform int uDiffuseFromVertex;
uniform int uAmbientFromVertex;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightAmbient[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec4 uLightAttenuation[8];
uniform vec2 uFogRange;

out vec4 vDiffuse;
out vec2 vTexCoord0;
out vec2 vTexCoord1;
out float vFog;

vec4 Light(vec3 position, vec3 normal) {
    vec4 materialDiffuse = uDiffuseFromVertex != 0 ? inDiffuse : uMaterialDiffuse;
    vec4 materialAmbient = uAmbientFromVertex != 0 ? inDiffuse : uMaterialAmbient;
    vec3 colour = uMaterialEmissive.rgb + uAmbient.rgb * materialAmbient.rgb;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight;
        float attenuation = 1.0;
        if (uLightType[i] == 3) {
            toLight = -normalize(uLightDirection[i]);
        } else {
            vec3 offset = uLightPosition[i] - position;
            float distance = length(offset);
            toLight = offset / max(distance, 1e-6);
            vec4 a = uLightAttenuation[i];
            if (distance > a.w)
                continue;
            // Clamped so that a light with a linear term only stays finite at its centre.
            attenuation = min(1.0, 1.0 / max(a.x + a.y * distance + a.z * distance * distance, 1e-6));
        }
        float lambert = max(dot(normal, toLight), 0.0);
        colour += attenuation * (uLightAmbient[i].rgb * materialAmbient.rgb +
                                 lambert * uLightDiffuse[i].rgb * materialDiffuse.rgb);
    }
    return clamp(vec4(colour, materialDiffuse.a), 0.0, 1.0);
}

void main() {
    vTexCoord0 = inTexCoord0;
    vTexCoord1 = inTexCoord1;
    vFog = 1.0;
    if (uPretransformed != 0) {
        float w = 1.0 / inPosition.w;
        vec2 ndc = vec2(inPosition.x * 2.0 / uTargetSize.x - 1.0, 1.0 - inPosition.y * 2.0 / uTargetSize.y);
        gl_Position = PlatToClip(vec4(ndc * w, inPosition.z * w, w));
        vDiffuse = inDiffuse;
        return;
    }
    vec4 world = uWorld * vec4(inPosition.xyz, 1.0);
    vec4 view = uView * world;
    gl_Position = PlatToClip(uProjection * view);
    if (uLighting != 0)
        vDiffuse = Light(world.xyz, normalize(mat3(uWorld) * inNormal));
    else
        vDiffuse = inDiffuse;
#if KV_FOG
    vFog = clamp((uFogRange.y - view.z) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
#endif
}
)";

// Fragment stage, specialised by the defines: up to three stages run in order, each combining its
// texel, the running colour or the diffuse colour. Operation numbers are Direct3D's: 2 and 3
// select an argument, 4 multiplies, 5 doubles the product and any other adds, the last two clamped
// at 1. The alpha test compares alpha rounded to 0..255 with uAlphaRef, so 0.5 becomes 128;
// comparison 1 rejects every pixel and 8 passes every one. Fog mixes towards uFogColor as vFog
// falls.
const char* const kPlatFixedFunctionFragmentShader = R"(
in vec4 vDiffuse;
in vec2 vTexCoord0;
in vec2 vTexCoord1;
in float vFog;

uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform sampler2D uTexture2;
const ivec3 kTexCoordIndex = KV_TEXCOORD_INDEX;
const ivec3 kColorOp = KV_COLOR_OP;
const ivec3 kColorArg1 = KV_COLOR_ARG1;
const ivec3 kColorArg2 = KV_COLOR_ARG2;
const ivec3 kAlphaOp = KV_ALPHA_OP;
const ivec3 kAlphaArg1 = KV_ALPHA_ARG1;
const ivec3 kAlphaArg2 = KV_ALPHA_ARG2;
const int kAlphaFunc = KV_ALPHA_FUNC;
uniform vec4 uFogColor;
uniform float uAlphaRef;

out vec4 outColour;

vec2 StageCoord(int stage) {
    return kTexCoordIndex[stage] == 1 ? vTexCoord1 : vTexCoord0;
}

// A stage whose texture is missing reads opaque white.
#if KV_TEXTURE0
#define KV_TEXEL0 texture(uTexture0, StageCoord(0))
#else
#define KV_TEXEL0 vec4(1.0)
#endif
#if KV_TEXTURE1
#define KV_TEXEL1 texture(uTexture1, StageCoord(1))
#else
#define KV_TEXEL1 vec4(1.0)
#endif
#if KV_TEXTURE2
#define KV_TEXEL2 texture(uTexture2, StageCoord(2))
#else
#define KV_TEXEL2 vec4(1.0)
#endif

vec4 Argument(int which, vec4 texel, vec4 current) {
    if (which == 2)
        return texel;
    if (which == 1)
        return current;
    return vDiffuse;
}

vec4 Operate(int op, vec4 a, vec4 b) {
    if (op == 2)
        return a;
    if (op == 3)
        return b;
    if (op == 4)
        return a * b;
    if (op == 5)
        return min(2.0 * a * b, 1.0);
    return min(a + b, 1.0);
}

vec4 Stage(int stage, vec4 texel, vec4 current) {
    vec3 colour = Operate(kColorOp[stage], Argument(kColorArg1[stage], texel, current),
                          Argument(kColorArg2[stage], texel, current)).rgb;
    // A disabled alpha operation passes the alpha on (the diffuse alpha at stage 0).
    float alpha = current.a;
    if (kAlphaOp[stage] != 1)
        alpha = Operate(kAlphaOp[stage], Argument(kAlphaArg1[stage], texel, current),
                        Argument(kAlphaArg2[stage], texel, current)).a;
    return vec4(colour, alpha);
}

bool PassesAlphaTest(float alpha) {
    float value = floor(alpha * 255.0 + 0.5);
    if (kAlphaFunc == 1) return false;
    if (kAlphaFunc == 2) return value < uAlphaRef;
    if (kAlphaFunc == 3) return value == uAlphaRef;
    if (kAlphaFunc == 4) return value <= uAlphaRef;
    if (kAlphaFunc == 5) return value > uAlphaRef;
    if (kAlphaFunc == 6) return value != uAlphaRef;
    if (kAlphaFunc == 7) return value >= uAlphaRef;
    return true;
}

void main() {
    vec4 current = vDiffuse;
#if KV_STAGES > 0
    current = Stage(0, KV_TEXEL0, current);
#endif
#if KV_STAGES > 1
    current = Stage(1, KV_TEXEL1, current);
#endif
#if KV_STAGES > 2
    current = Stage(2, KV_TEXEL2, current);
#endif
    if (!PassesAlphaTest(current.a))
        discard;
#if KV_FOG
    current.rgb = mix(uFogColor.rgb, current.rgb, vFog);
#endif
    outColour = current;
}
)";
