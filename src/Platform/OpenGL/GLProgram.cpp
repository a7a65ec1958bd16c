/*
 * Compiles a vertex and a fragment shader into one GL program with fixed attribute and output
 * locations, then looks up each built-in uniform's location once into builtins. Build must succeed
 * before the other methods are used, and it leaves the program current with each texture sampler
 * bound to its own unit. Effect code sets its own uniforms through FindUniform, SetFloats and
 * SetInt, each of which makes the program current first. At each draw ApplyDeviceState, with
 * ApplyLighting, copies transforms, fog, alpha reference, material and the enabled lights from the
 * call's device state into those locations, without binding the program itself.
 */
#include "Platform/OpenGL/GLProgram.h"

#include "Platform/OpenGL/FixedFunctionShader.h"

// The emulation shader compares these values by number.
static_assert(D3DTOP_DISABLE == 1 && D3DTOP_SELECTARG1 == 2 && D3DTOP_SELECTARG2 == 3 &&
              D3DTOP_MODULATE == 4 && D3DTOP_MODULATE2X == 5 && D3DTOP_ADD == 6);
static_assert(D3DTA_DIFFUSE == 0 && D3DTA_CURRENT == 1 && D3DTA_TEXTURE == 2);
// The light arrays are uploaded straight from arrays of these structs, which needs them packed as
// exactly 3 and 4 floats.
static_assert(sizeof(D3DVECTOR) == 3 * sizeof(float) && sizeof(D3DCOLORVALUE) == 4 * sizeof(float));
static_assert(D3DCMP_NEVER == 1 && D3DCMP_ALWAYS == 8 && D3DLIGHT_DIRECTIONAL == 3);

namespace {

// Appends a shader's or program's log to *errors.
void AppendLog(GLuint object, void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*), std::string* errors) {
    // A log longer than the buffer is cut at 2047 characters; the zeroed buffer keeps the text
    // terminated even when the getter writes nothing.
    char log[2048] = {};
    getLog(object, sizeof log, nullptr, log);
    *errors += log;
}

// Compiles one stage from three strings joined in order: the shared prelude, the caller's defines,
// then the body. On failure it appends the log, deletes the shader and returns 0.
GLuint Compile(GLenum kind, const char* defines, const std::string& body, std::string* errors) {
    const GLuint shader = glCreateShader(kind);
    const char* parts[] = {kPlatShaderPrelude, defines, body.c_str()};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        AppendLog(shader, glGetShaderInfoLog, errors);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Indexed by PlatGLProgram::Builtin. Arrays are located by their first element.
constexpr const char* kBuiltinNames[PlatGLProgram::kBuiltins] = {"uWorld",
                                                                 "uView",
                                                                 "uProjection",
                                                                 "uTargetSize",
                                                                 "uPretransformed",
                                                                 "uFogRange",
                                                                 "uFogColor",
                                                                 "uAlphaRef",
                                                                 "uLighting",
                                                                 "uAmbient",
                                                                 "uMaterialDiffuse",
                                                                 "uMaterialAmbient",
                                                                 "uMaterialEmissive",
                                                                 "uDiffuseFromVertex",
                                                                 "uAmbientFromVertex",
                                                                 "uLightCount",
                                                                 "uLightType[0]",
                                                                 "uLightDiffuse[0]",
                                                                 "uLightAmbient[0]",
                                                                 "uLightPosition[0]",
                                                                 "uLightDirection[0]",
                                                                 "uLightAttenuation[0]",
                                                                 "uTexture0",
                                                                 "uTexture1",
                                                                 "uTexture2"};

// Unpacks a D3DCOLOR, whose bytes from the top are alpha, red, green and blue, into RGBA floats;
// e.g. 0x80FF0000 gives {1, 0, 0, 128/255 ≈ 0.502}.
std::array<float, 4> ColourFromArgb(D3DCOLOR colour) {
    return {((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f,
            (colour >> 24) / 255.0f};
}

} // namespace

// program stays 0 when Build never linked or failed, so there is nothing to delete.
PlatGLProgram::~PlatGLProgram() {
    if (program)
        glDeleteProgram(program);
}

bool PlatGLProgram::Build(const std::string& vertexSource, const std::string& fragmentSource,
                          std::string* errors, const char* defines) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, defines, vertexSource, errors);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines, fragmentSource, errors);
    // Both stages are compiled before the check so the log of each is appended; glDeleteShader
    // ignores 0, so both are deleted whichever one failed.
    if (!vertex || !fragment) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute locations only take effect when bound before linking; they follow the Attribute
    // enum, so inPosition is 0 and inTexCoord1 is 5.
    const char* names[] = {"inPosition", "inNormal", "inDiffuse", "inSpecular", "inTexCoord0", "inTexCoord1"};
    for (GLuint i = 0; i < 6; ++i)
        glBindAttribLocation(program, i, names[i]);
    glBindFragDataLocation(program, 0, "outColour");
    glLinkProgram(program);
    // Once linked the shaders are only marked for deletion; GL frees them when they are detached
    // from the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        AppendLog(program, glGetProgramInfoLog, errors);
        // program goes back to 0 so the destructor does not delete it a second time.
        glDeleteProgram(program);
        program = 0;
        return false;
    }
    LocateBuiltins();
    // glUniform1i needs the program current. Stage n samples texture unit n, set once here because
    // it never changes.
    glUseProgram(program);
    for (int stage = 0; stage < kPlatTextureStages; ++stage)
        glUniform1i(builtins[Texture0 + stage], stage);
    return true;
}

// A name the program does not declare, or one the linker dropped, yields -1, and GL ignores
// uploads to location -1.
void PlatGLProgram::LocateBuiltins() {
    for (int i = 0; i < kBuiltins; ++i)
        builtins[i] = glGetUniformLocation(program, kBuiltinNames[i]);
}

int PlatGLProgram::FindUniform(const std::string& uniform) {
    return glGetUniformLocation(program, uniform.c_str());
}

// The count picks the upload: 16 is one 4x4 matrix, not transposed, and 4 is one vec4. Any other
// count sends only values[0] as a float; e.g. count 3 sets a float uniform.
void PlatGLProgram::SetFloats(int uniform, const float* values, int count) {
    Use();
    if (count == 16)
        glUniformMatrix4fv(uniform, 1, GL_FALSE, values);
    else if (count == 4)
        glUniform4fv(uniform, 1, values);
    else
        glUniform1f(uniform, values[0]);
}

void PlatGLProgram::SetInt(int uniform, int value) {
    Use();
    glUniform1i(uniform, value);
}

// Expects the program to be current already. Each matrix is passed from its _11 element as 16
// floats in the D3DMATRIX's own order.
void PlatGLProgram::ApplyDeviceState(const PlatDrawCall& call, UINT targetWidth, UINT targetHeight) {
    const PlatStateValues& state = *call.state;
    glUniformMatrix4fv(builtins[World], 1, GL_FALSE, &state.Transform(D3DTS_WORLD)._11);
    glUniformMatrix4fv(builtins[View], 1, GL_FALSE, &state.Transform(D3DTS_VIEW)._11);
    glUniformMatrix4fv(builtins[Projection], 1, GL_FALSE, &state.Transform(D3DTS_PROJECTION)._11);
    glUniform2f(builtins[TargetSize], float(targetWidth), float(targetHeight));
    glUniform1i(builtins[Pretransformed], call.layout.IsPretransformed());
    ApplyLighting(call);
    glUniform2f(builtins[FogRange], state.RenderStateFloat(D3DRS_FOGSTART),
                state.RenderStateFloat(D3DRS_FOGEND));
    glUniform4fv(builtins[FogColor], 1, ColourFromArgb(state.RenderState(D3DRS_FOGCOLOR)).data());
    // Only the low byte of the alpha reference is kept, so 0x1FF becomes 255.
    glUniform1f(builtins[AlphaRef], float(state.RenderState(D3DRS_ALPHAREF) & 0xFF));
}

// Lighting is flagged on only when the render state enables it and the layout has normals. Each
// vertex-colour flag needs a diffuse colour in the layout and a source of D3DMCS_COLOR1.
void PlatGLProgram::ApplyLighting(const PlatDrawCall& call) {
    const PlatStateValues& state = *call.state;
    const bool hasDiffuse = call.layout.diffuseOffset >= 0;
    glUniform1i(builtins[Lighting], state.RenderState(D3DRS_LIGHTING) && call.layout.normalOffset >= 0);
    glUniform4fv(builtins[Ambient], 1, ColourFromArgb(state.RenderState(D3DRS_AMBIENT)).data());
    glUniform4fv(builtins[MaterialDiffuse], 1, &state.material.Diffuse.r);
    glUniform4fv(builtins[MaterialAmbient], 1, &state.material.Ambient.r);
    glUniform4fv(builtins[MaterialEmissive], 1, &state.material.Emissive.r);
    glUniform1i(builtins[DiffuseFromVertex],
                hasDiffuse && state.RenderState(D3DRS_DIFFUSEMATERIALSOURCE) == D3DMCS_COLOR1);
    glUniform1i(builtins[AmbientFromVertex],
                hasDiffuse && state.RenderState(D3DRS_AMBIENTMATERIALSOURCE) == D3DMCS_COLOR1);
    // The enabled lights, gathered and uploaded as whole arrays.
    GLint types[kPlatShadedLights];
    D3DCOLORVALUE diffuse[kPlatShadedLights];
    D3DCOLORVALUE ambient[kPlatShadedLights];
    D3DVECTOR positions[kPlatShadedLights];
    D3DVECTOR directions[kPlatShadedLights];
    // Each light's three attenuation factors, with its range as the fourth value; a range of 0 or
    // less is sent as 1e30.
    float attenuations[kPlatShadedLights][4];
    int count = 0;
    // Enabled lights are packed densely: with lights 0 and 3 enabled, they become entries 0 and 1.
    // Once kPlatShadedLights are gathered the rest are dropped, the lowest indices winning.
    for (int i = 0; i < kPlatLights && count < kPlatShadedLights; ++i) {
        if (!state.lightEnabled[i])
            continue;
        const D3DLIGHT9& light = state.lights[i];
        types[count] = static_cast<GLint>(light.Type);
        diffuse[count] = light.Diffuse;
        ambient[count] = light.Ambient;
        positions[count] = light.Position;
        directions[count] = light.Direction;
        const float range = light.Range > 0 ? light.Range : 1e30f;
        const float attenuation[4] = {light.Attenuation0, light.Attenuation1, light.Attenuation2, range};
        std::copy(std::begin(attenuation), std::end(attenuation), attenuations[count]);
        ++count;
    }
    // With no enabled light, the arrays keep their previous values and only the count of 0 is
    // sent.
    if (count > 0) {
        glUniform1iv(builtins[LightType], count, types);
        // Each array is read as count times 4 (or 3) contiguous floats, which the size asserts at
        // the top allow.
        glUniform4fv(builtins[LightDiffuse], count, &diffuse[0].r);
        glUniform4fv(builtins[LightAmbient], count, &ambient[0].r);
        glUniform3fv(builtins[LightPosition], count, &positions[0].x);
        glUniform3fv(builtins[LightDirection], count, &directions[0].x);
        glUniform4fv(builtins[LightAttenuation], count, attenuations[0]);
    }
    glUniform1i(builtins[LightCount], count);
}
