/*
 * Implements the graphics backend on OpenGL through SDL. Open starts SDL video, takes the caller's
 * window or makes a hidden one, creates the context and the shared objects: one vertex array, a
 * stream buffer, draw and read framebuffers, a sampler per unit and the copy program. Device
 * objects keep their contents, and the backend keeps driver copies under the names stored with
 * SetBackendName: buffers are synced lazily for each draw, and textures are uploaded whole at
 * creation and level by level on update. Draw binds the target, states, textures, program and
 * vertices in that order. StretchRect and Present both go through DrawCopy.
 */
#include "Platform/OpenGL/GLBackend.h"

#include "Platform/ErrorSink.h"
#include "Platform/Graphics/Buffer.h"
#include "Platform/Graphics/Surface9.h"
#include "Platform/OpenGL/FixedFunctionShader.h"
#include "Platform/Sdl/FullScreen.h"
#include "Platform/Sdl/SdlWindow.h"

#include <SDL2/SDL.h>

namespace {

// Cube faces are consecutive enum values starting at positive X, so face 2 selects positive Y. Any
// other texture type ignores face and uses its 2D target.
GLenum FaceTarget(const IDirect3DBaseTexture9& texture, UINT face) {
    return texture.GetType() == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
}

GLenum TextureTarget(const IDirect3DBaseTexture9& texture) {
    return texture.GetType() == D3DRTYPE_CUBETEXTURE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

// The D3DCMP values run from NEVER to ALWAYS in the table's order, so the offset indexes it:
// D3DCMP_LESSEQUAL is 4, index 3, giving GL_LEQUAL. Any value out of range always passes.
GLenum CompareFunction(DWORD function) {
    static constexpr GLenum kFunctions[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                            GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return function >= D3DCMP_NEVER && function <= D3DCMP_ALWAYS ? kFunctions[function - D3DCMP_NEVER]
                                                                 : GL_ALWAYS;
}

// D3DBLEND_ZERO through INVDESTCOLOR follow the table's order: D3DBLEND_SRCALPHA (5) minus 1 gives
// index 4, GL_SRC_ALPHA. Every later factor falls back to GL_ONE.
GLenum BlendFactor(DWORD blend) {
    static constexpr GLenum kFactors[] = {GL_ZERO,      GL_ONE,
                                          GL_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR,
                                          GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA,
                                          GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                          GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR};
    return blend >= D3DBLEND_ZERO && blend <= D3DBLEND_INVDESTCOLOR ? kFactors[blend - D3DBLEND_ZERO]
                                                                    : GL_ONE;
}

// D3DBLENDOP_ADD and every unlisted op add.
GLenum BlendEquation(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// The D3DPT values from POINTLIST to TRIANGLEFAN follow the table's order: D3DPT_TRIANGLESTRIP (5)
// minus 1 gives index 4, GL_TRIANGLE_STRIP.
GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
    static constexpr GLenum kModes[] = {GL_POINTS,    GL_LINES,          GL_LINE_STRIP,
                                        GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
    return kModes[type - D3DPT_POINTLIST];
}

// Only clamp and mirror map directly; every other mode, wrap included, repeats.
GLint AddressMode(DWORD address) {
    if (address == D3DTADDRESS_CLAMP)
        return GL_CLAMP_TO_EDGE;
    return address == D3DTADDRESS_MIRROR ? GL_MIRRORED_REPEAT : GL_REPEAT;
}

// Every min filter except point counts as linear, anisotropic included. The mip filter then picks
// the variant: none ignores mipmaps, point takes the nearest level, and anything else blends two
// levels. For example, a linear min filter with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST.
GLint MinFilter(DWORD min, DWORD mip) {
    const bool linear = min != D3DTEXF_POINT;
    if (mip == D3DTEXF_NONE)
        return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT)
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

// Culling as Direct3D sees the screen. Our clip space is y-flipped, so a
// triangle clockwise on screen is counter-clockwise to OpenGL.
void ApplyCulling(DWORD cull) {
    if (cull == D3DCULL_NONE) {
        glDisable(GL_CULL_FACE);
        return;
    }
    glEnable(GL_CULL_FACE);
    // OpenGL's counter-clockwise is Direct3D's clockwise here. So D3DCULL_CCW culls OpenGL back
    // faces, and D3DCULL_CW, or any other non-NONE value, culls front faces.
    glFrontFace(GL_CCW);
    glCullFace(cull == D3DCULL_CCW ? GL_BACK : GL_FRONT);
}

// Depth testing needs both a bound depth surface and D3DRS_ZENABLE other than D3DZB_FALSE, so
// D3DZB_USEW enables it as well. Blend factors and the blend equation are only set while blending
// is on.
void ApplyRenderStates(const PlatStateValues& state, bool hasDepth) {
    if (hasDepth && state.RenderState(D3DRS_ZENABLE) != D3DZB_FALSE) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareFunction(state.RenderState(D3DRS_ZFUNC)));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    // Set even when testing is off. OpenGL writes no depth without the test, so the mask only
    // matters when a depth test runs.
    glDepthMask(state.RenderState(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
    ApplyCulling(state.RenderState(D3DRS_CULLMODE));
    if (state.RenderState(D3DRS_ALPHABLENDENABLE)) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(state.RenderState(D3DRS_SRCBLEND)),
                    BlendFactor(state.RenderState(D3DRS_DESTBLEND)));
        glBlendEquation(BlendEquation(state.RenderState(D3DRS_BLENDOP)));
    } else {
        glDisable(GL_BLEND);
    }
    const DWORD fill = state.RenderState(D3DRS_FILLMODE);
    // Point and wireframe fill map to OpenGL polygon modes; solid and any other value fill.
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                     : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                 : GL_FILL);
}

// Direct3D's six user clip planes. A pass's own vertex shader gives the
// distances to them in gl_ClipDistance; the fixed-function emulation and the
// copies give none, so they are drawn unclipped.
constexpr int kClipPlanes = 6;

// Bit n of the mask enables clip distance n: mask 5 (binary 101) enables planes 0 and 2 and
// disables the other four. Every plane is written each time, so 0 turns them all off.
void ApplyClipPlanes(DWORD enabled) {
    for (int plane = 0; plane < kClipPlanes; ++plane) {
        if (enabled >> plane & 1)
            glEnable(GL_CLIP_DISTANCE0 + plane);
        else
            glDisable(GL_CLIP_DISTANCE0 + plane);
    }
}

// The copy's quad, a strip over the viewport from its four vertex numbers,
// reading the rectangle uSource (left, first row, right, last row, as
// shares of the texture) of the source texture. With a rectangle of the
// same size every pixel centre falls on a texel centre, so the picture
// arrives unchanged.
constexpr const char* kCopyVertexShader = R"(
uniform vec4 uSource;
out vec2 vTexCoord;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
    vTexCoord = mix(uSource.xy, uSource.zw, corner);
}
)";
// Samples unit 0, which DrawCopy binds with copySampler, so each copy's own filter applies.
constexpr const char* kCopyFragmentShader = R"(
uniform sampler2D uTexture0;
in vec2 vTexCoord;
out vec4 outColour;
void main() {
    outColour = texture(uTexture0, vTexCoord);
}
)";

// A negative offset marks an element the layout lacks. Its array is disabled, so the shader reads
// the attribute's current value instead. Otherwise the pointer is a byte offset into the bound
// GL_ARRAY_BUFFER: base 64 with offset 12 reads byte 76 of the first vertex, then steps by stride.
void Attribute(GLuint index, GLint size, GLenum type, GLboolean normalise, UINT stride, size_t base,
               int offset) {
    if (offset < 0) {
        glDisableVertexAttribArray(index);
        return;
    }
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, type, normalise, static_cast<GLsizei>(stride),
                          reinterpret_cast<const void*>(base + offset));
}

} // namespace

// GL objects are deleted only if a context was made, and all of them before the context itself,
// since deletion needs it current. Our own window is destroyed, while the caller's window is only
// taken out of full screen. Video is shut down only if Open started it, which balances
// SDL_InitSubSystem.
PlatGLBackend::~PlatGLBackend() {
    if (context) {
        fixedFunction.Clear();
        glDeleteSamplers(kPlatSamplers, samplers);
        glDeleteSamplers(1, &copySampler);
        glDeleteVertexArrays(1, &copyVertexArray);
        copyProgram.reset();
        glDeleteFramebuffers(1, &drawFramebuffer);
        glDeleteFramebuffers(1, &readFramebuffer);
        glDeleteBuffers(1, &streamBuffer);
        glDeleteVertexArrays(1, &vertexArray);
        SDL_GL_DeleteContext(context);
    }
    if (window && ownsWindow)
        SDL_DestroyWindow(window);
    else if (fullScreen)
        fullScreen->Leave();
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Each failure reports and returns D3DERR_NOTAVAILABLE, leaving whatever was already made for the
// destructor to release.
HRESULT PlatGLBackend::Open(const D3DPRESENT_PARAMETERS& params) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        PlatReportError("Graphics: no video: %s\n", SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    videoStarted = true;
    PlatAskForOpenGLWindows();
    // Draw into the caller's window; without one, into a hidden window of our own.
    window = PlatGetSdlWindow(params.hDeviceWindow);
    ownsWindow = window == nullptr;
    if (ownsWindow)
        window = SDL_CreateWindow("Kestrovar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  static_cast<int>(params.BackBufferWidth),
                                  static_cast<int>(params.BackBufferHeight),
                                  SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // If no window could be made, context stays null and the check below fails.
    if (window)
        context = SDL_GL_CreateContext(window);
    if (!context) {
        PlatReportError("Graphics: no OpenGL 3.3 context: %s\n", SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    // Immediate presentation turns the swap interval off; every other interval waits one vertical
    // blank.
    SDL_GL_SetSwapInterval(params.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    // Only the caller's window goes full screen: our own stays hidden.
    if (!ownsWindow) {
        fullScreen = std::make_unique<PlatFullScreen>(window);
        if (!params.Windowed)
            fullScreen->Enter(static_cast<int>(params.BackBufferWidth),
                              static_cast<int>(params.BackBufferHeight));
    }
    // Either extension provides the max-anisotropy sampler parameter; BindTextures sets it only
    // when one is present.
    anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                 epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    glGenVertexArrays(1, &vertexArray);
    // This main vertex array stays bound between draws. DrawCopy rebinds it after using its own.
    glBindVertexArray(vertexArray);
    glGenBuffers(1, &streamBuffer);
    glGenFramebuffers(1, &drawFramebuffer);
    glGenFramebuffers(1, &readFramebuffer);
    glGenSamplers(kPlatSamplers, samplers);
    glGenVertexArrays(1, &copyVertexArray);
    glGenSamplers(1, &copySampler);
    // Clamping keeps linear filtering at a rectangle's edge from blending in texels from the
    // opposite side.
    glSamplerParameteri(copySampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(copySampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    copyProgram = std::make_unique<PlatGLProgram>("copy");
    std::string errors;
    if (!copyProgram->Build(kCopyVertexShader, kCopyFragmentShader, &errors)) {
        PlatReportError("Graphics: copy program: %s\n", errors.c_str());
        return D3DERR_NOTAVAILABLE;
    }
    // Location of uSource, which DrawCopy sets for every copy.
    copySource = copyProgram->FindUniform("uSource");
    // The shape without stages shows that the emulation builds here at all.
    return fixedFunction.Find(0) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Fog counts as off for pre-transformed vertices as well as when disabled, so both cases give the
// same shape and share one program.
PlatGLProgram* PlatGLBackend::FixedFunction(const PlatDrawCall& call,
                                            const std::array<bool, kPlatTextureStages>& stageHasTexture) {
    const bool fog = call.state->RenderState(D3DRS_FOGENABLE) && !call.layout.IsPretransformed();
    return fixedFunction.Find(PlatFixedFunctionShape(*call.state, stageHasTexture, fog));
}

// Full screen is tried only for the caller's window, and only when the new parameters are not
// windowed. On success the size is left to full screen. Otherwise full screen is left, which also
// covers a failed Enter, and the window takes the back buffer's size. For our own window
// fullScreen is null, so the window is only resized.
HRESULT PlatGLBackend::Reset(const D3DPRESENT_PARAMETERS& params) {
    const int width = static_cast<int>(params.BackBufferWidth);
    const int height = static_cast<int>(params.BackBufferHeight);
    if (fullScreen && !params.Windowed && fullScreen->Enter(width, height))
        return D3D_OK;
    if (fullScreen)
        fullScreen->Leave();
    SDL_SetWindowSize(window, width, height);
    return D3D_OK;
}

// ---- Buffers: the device object holds the contents; OpenGL gets a copy of
// what draws read.

void PlatGLBackend::CreateBuffer(PlatBuffer& buffer) {
    // Only a name is made here; SyncBuffer allocates storage when a draw reads beyond the backend
    // length.
    GLuint name = 0;
    glGenBuffers(1, &name);
    buffer.SetBackendName(name);
}

void PlatGLBackend::SyncBuffer(PlatBuffer& buffer, size_t begin, size_t end) {
    // The new size is capped at the buffer's length. For example, a 1000-byte buffer holding 100
    // bytes, read to byte 150, gets min(1000, max(150, 200)) = 200. Reallocating uploads the first
    // held bytes of the current contents, so the new storage starts complete.
    if (end > buffer.GetBackendLength()) {
        // The storage grows at least twofold, so that a buffer drawn a
        // little further each time is copied whole only a few times.
        const size_t held = std::min<size_t>(buffer.GetLength(),
                                             std::max<size_t>(end, 2 * size_t(buffer.GetBackendLength())));
        glBindBuffer(GL_ARRAY_BUFFER, buffer.GetBackendName());
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(held), buffer.GetBytes(),
                     (buffer.GetUsage() & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
        buffer.SetBackendLength(static_cast<UINT>(held));
    }
    // Only what the draw reads is copied, into the storage there is: OpenGL
    // keeps draws still queued on the old contents intact. Fresh storage at
    // every discard (orphaning) would have the driver allocate and free a
    // whole dynamic buffer each frame, which fragments the heap until the
    // resident set keeps growing.
    const PlatBuffer::Range taken = buffer.TakePending(static_cast<UINT>(begin), static_cast<UINT>(end));
    if (taken.Empty())
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer.GetBackendName());
    // Offsets are in bytes on both sides, so the driver copy stays aligned with the contents.
    glBufferSubData(GL_ARRAY_BUFFER, taken.begin, taken.end - taken.begin, buffer.GetBytes() + taken.begin);
}

void PlatGLBackend::DestroyBuffer(PlatBuffer& buffer) {
    const GLuint name = buffer.GetBackendName();
    glDeleteBuffers(1, &name);
}

// ---- Textures, stored with eight bits a channel whatever their format.

void PlatGLBackend::UploadLevel(IDirect3DBaseTexture9& texture, UINT face, UINT level, bool allocate) {
    // Texels are 32-bit words, so with 4-byte unpack alignment every row is already aligned and is
    // read tightly packed. allocate is true only from CreateTexture, where each level needs
    // storage; updates replace a whole level in place.
    const GLsizei width = static_cast<GLsizei>(texture.GetLevelWidth(level));
    const GLsizei height = static_cast<GLsizei>(texture.GetLevelHeight(level));
    const uint32_t* texels = texture.GetLevelTexels(face, level);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The texels as packed 0xAARRGGBB words, and the internal format left
    // unsized: Mesa then stores the texture in that very layout (B8G8R8A8)
    // and copies the texels unchanged instead of swizzling each one.
    if (allocate)
        glTexImage2D(FaceTarget(texture, face), static_cast<GLint>(level), GL_RGBA, width, height, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, texels);
    else
        glTexSubImage2D(FaceTarget(texture, face), static_cast<GLint>(level), 0, 0, width, height, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, texels);
}

void PlatGLBackend::CreateTexture(IDirect3DBaseTexture9& texture) {
    GLuint name = 0;
    glGenTextures(1, &name);
    const GLenum target = TextureTarget(texture);
    glBindTexture(target, name);
    // MAX_LEVEL is capped at the last level present, so a texture with a short chain stays
    // mipmap-complete: 3 levels give a max level of 2.
    glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture.GetLevelCount() - 1));
    if (!texture.HasAlpha())
        glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    // Every face and level is allocated with its texels while the texture is bound; the name is
    // recorded only afterwards.
    for (UINT face = 0; face < texture.GetFaceCount(); ++face)
        for (UINT level = 0; level < texture.GetLevelCount(); ++level)
            UploadLevel(texture, face, level, true);
    texture.SetBackendName(name);
}

void PlatGLBackend::UpdateTextureLevel(IDirect3DBaseTexture9& texture, UINT face, UINT level) {
    // Binds on whichever unit is active. Draw rebinds every sampler unit before it draws.
    glBindTexture(TextureTarget(texture), texture.GetBackendName());
    UploadLevel(texture, face, level, false);
}

void PlatGLBackend::DestroyTexture(IDirect3DBaseTexture9& texture) {
    const GLuint name = texture.GetBackendName();
    glDeleteTextures(1, &name);
}

void PlatGLBackend::CreateDepthSurface(IDirect3DSurface9& surface) {
    GLuint name = 0;
    glGenRenderbuffers(1, &name);
    glBindRenderbuffer(GL_RENDERBUFFER, name);
    // 24-bit depth with no stencil; BindTarget attaches it as the depth attachment.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, static_cast<GLsizei>(surface.GetWidth()),
                          static_cast<GLsizei>(surface.GetHeight()));
    surface.SetBackendName(name);
}

void PlatGLBackend::DestroyDepthSurface(IDirect3DSurface9& surface) {
    const GLuint name = surface.GetBackendName();
    glDeleteRenderbuffers(1, &name);
}

// ---- Targets

void PlatGLBackend::AttachColour(GLenum framebuffer, IDirect3DSurface9& surface) {
    // A colour surface is a level, and for cubes a face, of a texture, so it attaches as that
    // texture image rather than as a renderbuffer.
    IDirect3DBaseTexture9& texture = *surface.GetTexture();
    glFramebufferTexture2D(framebuffer, GL_COLOR_ATTACHMENT0, FaceTarget(texture, surface.GetFace()),
                           texture.GetBackendName(), static_cast<GLint>(surface.GetLevel()));
}

void PlatGLBackend::BindTarget(IDirect3DSurface9& colour, IDirect3DSurface9* depth) {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer);
    AttachColour(GL_FRAMEBUFFER, colour);
    // The depth attachment is always written, to 0 when there is none, so an earlier target's
    // depth surface never stays attached.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                              depth ? depth->GetBackendName() : 0);
    // The viewport covers the whole colour surface; StretchRect narrows it afterwards.
    glViewport(0, 0, static_cast<GLsizei>(colour.GetWidth()), static_cast<GLsizei>(colour.GetHeight()));
}

void PlatGLBackend::Clear(IDirect3DSurface9* target, IDirect3DSurface9* depth, DWORD flags, D3DCOLOR colour,
                          float z) {
    BindTarget(*target, depth);
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        // D3DCOLOR is 0xAARRGGBB: 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about
        // 0.502.
        const auto rgba = std::array{((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                                     (colour & 0xFF) / 255.0f, (colour >> 24) / 255.0f};
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
        // glClear honours the colour mask, so the mask is opened first.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    // Depth is cleared only with a depth surface, so the flag alone does nothing without one.
    if ((flags & D3DCLEAR_ZBUFFER) && depth) {
        // Direct3D clears depth whatever the depth-write state says.
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    // With neither flag applying, bits is 0 and nothing is cleared, though the target stays bound.
    glClear(bits);
}

// ---- Drawing

void PlatGLBackend::BindVertices(const PlatDrawCall& call) {
    // base is the byte offset of vertex 0 inside the bound array buffer. User vertices are
    // uploaded from their start, so for them it stays 0.
    size_t base = 0;
    if (call.userVertices) {
        glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
        glBufferData(GL_ARRAY_BUFFER, size_t(call.vertexCount) * call.stride, call.userVertices,
                     GL_STREAM_DRAW);
    } else {
        PlatBuffer& vertices = *call.state->streamSource;
        PlatBuffer& indices = *call.state->indices;
        // For example, stream offset 0, base vertex 10 and stride 32 give base 320. A highest
        // index of 5 then syncs bytes 320 to 320 + 6 × 32 = 512.
        base = call.state->streamOffset + size_t(call.baseVertex) * call.stride;
        SyncBuffer(vertices, base, base + (size_t(call.highestIndex) + 1) * call.stride);
        // Indices are 16-bit, two bytes each: start index 3 with 6 indices syncs bytes 6 to 18.
        SyncBuffer(indices, size_t(call.startIndex) * 2, (size_t(call.startIndex) + call.indexCount) * 2);
        glBindBuffer(GL_ARRAY_BUFFER, vertices.GetBackendName());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.GetBackendName());
    }
    const PlatVertexLayout& layout = call.layout;
    Attribute(PlatGLProgram::Position, layout.positionComponents, GL_FLOAT, GL_FALSE, call.stride, base, 0);
    Attribute(PlatGLProgram::Normal, 3, GL_FLOAT, GL_FALSE, call.stride, base, layout.normalOffset);
    // Colours are 0xAARRGGBB words: bytes B, G, R, A in memory.
    Attribute(PlatGLProgram::Diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, call.stride, base,
              layout.diffuseOffset);
    Attribute(PlatGLProgram::Specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, call.stride, base,
              layout.specularOffset);
    Attribute(PlatGLProgram::TexCoord0, 2, GL_FLOAT, GL_FALSE, call.stride, base, layout.texCoordOffset[0]);
    Attribute(PlatGLProgram::TexCoord1, 2, GL_FLOAT, GL_FALSE, call.stride, base, layout.texCoordOffset[1]);
    // Absent colours read as white diffuse and black specular.
    glVertexAttrib4f(PlatGLProgram::Diffuse, 1, 1, 1, 1);
    glVertexAttrib4f(PlatGLProgram::Specular, 0, 0, 0, 0);
}

// Stage k reports true only for a bound 2D texture, so the fixed-function shape treats a cube
// texture as no texture. An empty unit gets texture 0 on its 2D target.
std::array<bool, kPlatTextureStages> PlatGLBackend::BindTextures(const PlatDeviceState& state) {
    std::array<bool, kPlatTextureStages> stageHasTexture{};
    for (int unit = 0; unit < kPlatSamplers; ++unit) {
        IDirect3DBaseTexture9* texture = state.textures[unit];
        glActiveTexture(GL_TEXTURE0 + unit);
        if (!texture) {
            glBindTexture(GL_TEXTURE_2D, 0);
            continue;
        }
        const GLenum target = TextureTarget(*texture);
        glBindTexture(target, texture->GetBackendName());
        // The base level skips the finer levels: base 2 on a 256-texel-wide texture starts
        // sampling at the 64-wide level.
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, static_cast<GLint>(texture->GetLOD()));
        const GLuint sampler = samplers[unit];
        glBindSampler(unit, sampler);
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S,
                            AddressMode(state.SamplerState(unit, D3DSAMP_ADDRESSU)));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T,
                            AddressMode(state.SamplerState(unit, D3DSAMP_ADDRESSV)));
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R,
                            AddressMode(state.SamplerState(unit, D3DSAMP_ADDRESSW)));
        const DWORD mag = state.SamplerState(unit, D3DSAMP_MAGFILTER);
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                            MinFilter(state.SamplerState(unit, D3DSAMP_MINFILTER),
                                      state.SamplerState(unit, D3DSAMP_MIPFILTER)));
        // Max anisotropy stays 1 unless the min filter is anisotropic, and a stored maximum of 0
        // is raised to 1.
        if (anisotropy) {
            const bool anisotropic = state.SamplerState(unit, D3DSAMP_MINFILTER) == D3DTEXF_ANISOTROPIC;
            const DWORD maximum = anisotropic ? state.SamplerState(unit, D3DSAMP_MAXANISOTROPY) : 1;
            glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::max<DWORD>(1, maximum)));
        }
        if (unit < kPlatTextureStages)
            stageHasTexture[unit] = target == GL_TEXTURE_2D;
    }
    return stageHasTexture;
}

// The order matters. Textures are bound before the program is chosen, because the fixed-function
// shape depends on which stages hold 2D textures. Uniforms come before vertices. A null program,
// when the fixed-function shader fails to build, skips the draw with the target and states already
// set.
void PlatGLBackend::Draw(const PlatDrawCall& call) {
    IDirect3DSurface9& target = *call.renderTarget;
    BindTarget(target, call.depthStencil);
    ApplyRenderStates(*call.state, call.depthStencil != nullptr);
    // A Clear or a copy may have narrowed nothing, but draws always write all four channels
    // regardless.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const auto stageHasTexture = BindTextures(*call.state);
    PlatGLProgram* program = customProgram ? customProgram : FixedFunction(call, stageHasTexture);
    if (!program)
        return;
    ApplyClipPlanes(customProgram ? call.state->RenderState(D3DRS_CLIPPLANEENABLE) : 0);
    program->Use();
    program->ApplyDeviceState(call, target.GetWidth(), target.GetHeight());
    BindVertices(call);
    const GLenum mode = PrimitiveMode(call.primitive);
    // Indexed draws read 16-bit indices from byte startIndex × 2 of the element buffer. The base
    // vertex is already folded into the attribute offsets, so indices count from it.
    if (call.indexed)
        glDrawElements(mode, static_cast<GLsizei>(call.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(size_t(call.startIndex) * 2));
    else
        glDrawArrays(mode, 0, static_cast<GLsizei>(call.vertexCount));
}

// Both surfaces keep their top row first, so the copy needs no flip. A draw
// with Present's program rather than a blit, for which the software renderer
// would build code of its own at the first copy.
void PlatGLBackend::StretchRect(IDirect3DSurface9& source, const RECT& from, IDirect3DSurface9& target,
                                const RECT& to, D3DTEXTUREFILTERTYPE filter) {
    // BindTarget sets the full viewport; it is then narrowed to the target rectangle, with no
    // depth surface attached.
    BindTarget(target, nullptr);
    glViewport(to.left, to.top, to.right - to.left, to.bottom - to.top);
    const float width = static_cast<float>(source.GetWidth());
    const float height = static_cast<float>(source.GetHeight());
    // A source rectangle from (16, 8) to (48, 40) on a 64×64 source gives (0.25, 0.125, 0.75,
    // 0.625). Point and none filter nearest; every other filter is linear.
    DrawCopy(source,
             {float(from.left) / width, float(from.top) / height, float(from.right) / width,
              float(from.bottom) / height},
             filter == D3DTEXF_POINT || filter == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR);
}

HRESULT PlatGLBackend::Present(IDirect3DSurface9& backBuffer) {
    int width = 0;
    int height = 0;
    // Drawable size in pixels, which can differ from the window size on high-density displays.
    SDL_GL_GetDrawableSize(window, &width, &height);
    // Framebuffer 0 is the window's own.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    // The window's first row is its bottom: its first row reads the back
    // buffer's last. At the same size the software renderer copies the
    // texels of a nearest-filtered quad straight through.
    const bool sameSize = width == static_cast<int>(backBuffer.GetWidth()) &&
                          height == static_cast<int>(backBuffer.GetHeight());
    // A drawable of another size is filtered linearly, for example a 640×480 back buffer shown in
    // a 1280×960 drawable.
    DrawCopy(backBuffer, {0, 1, 1, 0}, sameSize ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window);
    return D3D_OK;
}

// Every draw sets the states and bindings it uses again, so only the
// vertex arrays are put back.
void PlatGLBackend::DrawCopy(IDirect3DSurface9& source, const std::array<float, 4>& rectangle, GLint filter) {
    // Turns off whatever a draw may have left that would alter a copy: depth, culling, blending,
    // clip planes, fill mode and colour mask.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    ApplyClipPlanes(0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.GetTexture()->GetBackendName());
    // The filter is set on the copy sampler for each call, and as the bound sampler it overrides
    // the texture's own parameters on unit 0.
    glSamplerParameteri(copySampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(copySampler, GL_TEXTURE_MAG_FILTER, filter);
    glBindSampler(0, copySampler);
    copyProgram->Use();
    glUniform4fv(copySource, 1, rectangle.data());
    glBindVertexArray(copyVertexArray);
    // Four vertices with no attributes: gl_VertexID 0 to 3 gives corners (0,0), (1,0), (0,1),
    // (1,1), a strip covering the viewport.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // BindVertices sets attribute pointers on whichever array is bound, so the main one goes back.
    glBindVertexArray(vertexArray);
}

// Returns null when Build fails, with its messages in errors. The caller owns the program, while
// UseProgram keeps only a raw pointer, so the program must outlive its use.
std::unique_ptr<PlatShaderProgram> PlatGLBackend::CreateProgram(const std::string& name,
                                                                const std::string& vertex,
                                                                const std::string& fragment,
                                                                std::string* errors) {
    auto program = std::make_unique<PlatGLProgram>(name);
    if (!program->Build(vertex, fragment, errors))
        return nullptr;
    return program;
}

HRESULT PlatGLBackend::ReadPixels(IDirect3DSurface9& surface, std::vector<uint32_t>* texels) {
    // The error flags may still hold one from an earlier call: report it, so
    // that the read's own result below is only about the read.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        PlatReportError("Graphics: OpenGL error 0x%04X before a pixel read\n", error);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer);
    AttachColour(GL_READ_FRAMEBUFFER, surface);
    // Sized to width × height words and zero-filled before the read writes into it.
    texels->assign(size_t(surface.GetWidth()) * surface.GetHeight(), 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Bytes arrive as B, G, R, A, the same layout as the colour words used elsewhere. Row 0 is the
    // surface's first row.
    glReadPixels(0, 0, static_cast<GLsizei>(surface.GetWidth()), static_cast<GLsizei>(surface.GetHeight()),
                 GL_BGRA, GL_UNSIGNED_BYTE, texels->data());
    // Errors from earlier calls were drained above, so only this read's errors decide the result.
    return glGetError() == GL_NO_ERROR ? D3D_OK : E_FAIL;
}
