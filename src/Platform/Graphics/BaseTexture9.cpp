/*
 * Holds the mip chain of 2D and cube textures. The constructor fixes the chain length and, for
 * lockable textures, fills every face's levels from the given texels or with zeros, then registers
 * the texture with the backend. LockLevel hands out a pointer into one level's texels; UnlockLevel
 * sends that level to the backend. GetSurface creates one surface object per face and level on
 * first request and keeps it until the texture is destroyed. Levels and surfaces are both indexed
 * face-major, at face * levelCount + level.
 */
#include "Platform/Graphics/BaseTexture9.h"

#include "Platform/Graphics/GraphicsBackend.h"
#include "Platform/Graphics/Surface9.h"

#include <algorithm>
#include <bit>

// Levels 0 means the full chain; any other count is clamped to it. For example, 256x64 gives 9
// levels (256 down to 1 wide), so asking for 12 also gives 9. Member order matters: type and
// levelCount are declared before levels and surfaces, which are sized from them.
IDirect3DBaseTexture9::IDirect3DBaseTexture9(IDirect3DDevice9* device, D3DRESOURCETYPE textureType, UINT w,
                                             UINT h, UINT levels, DWORD textureUsage, D3DFORMAT textureFormat,
                                             D3DPOOL pool, bool ownedByDevice, PlatLevelTexels texels)
    : IDirect3DResource9(device, pool, ownedByDevice), type(textureType), width(w), height(h),
      levelCount(levels == 0 ? FullChainLength(w, h) : std::min(levels, FullChainLength(w, h))),
      usage(textureUsage), format(textureFormat), levels(GetFaceCount() * levelCount),
      surfaces(GetFaceCount() * levelCount) {
    // Render targets keep their levels empty, so GetLevelTexels returns null for them.
    if (!IsRenderTarget()) {
        // The given texels are used all or nothing: a single level of the wrong size makes every
        // level start as zeros.
        const bool given = FitsChain(texels);
        for (UINT face = 0; face < GetFaceCount(); ++face)
            for (UINT level = 0; level < levelCount; ++level) {
                std::vector<uint32_t>& target = LevelAt(face, level).texels;
                if (given)
                    target = std::move(texels[face * levelCount + level]);
                else
                    target.assign(size_t(GetLevelWidth(level)) * GetLevelHeight(level), 0);
            }
    }
    // The backend is called only after the texels are in place, so it sees the starting contents.
    Backend().CreateTexture(*this);
}

bool IDirect3DBaseTexture9::FitsChain(const PlatLevelTexels& texels) const {
    if (texels.size() != size_t(GetFaceCount()) * levelCount)
        return false;
    for (size_t i = 0; i < texels.size(); ++i) {
        // Face-major order puts level i % levelCount at index i. For a cube with 3 levels there
        // are 18 entries, and entry 4 is face 1, level 1.
        const UINT level = static_cast<UINT>(i % levelCount);
        if (texels[i].size() != size_t(GetLevelWidth(level)) * GetLevelHeight(level))
            return false;
    }
    return true;
}

IDirect3DBaseTexture9::~IDirect3DBaseTexture9() {
    Backend().DestroyTexture(*this);
}

UINT IDirect3DBaseTexture9::FullChainLength(UINT w, UINT h) {
    // The bit width of the longest side counts the halvings down to 1. 300x20 gives 9 levels (300,
    // 150, 75, 37, 18, 9, 4, 2, 1). The max with 1 makes 0x0 give 1 level, so levelCount is never
    // 0.
    return static_cast<UINT>(std::bit_width(std::max({w, h, 1u})));
}

bool IDirect3DBaseTexture9::IsSupportedFormat(D3DFORMAT format, DWORD usage) {
    if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8)
        return true;
    // Lockable levels are stored as 32-bit words, so the 16-bit formats are allowed only for
    // render targets.
    const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    return renderTarget && (format == D3DFMT_A1R5G5B5 || format == D3DFMT_R5G6B5);
}

UINT IDirect3DBaseTexture9::GetLevelWidth(UINT level) const {
    // Each level halves the width, with a floor of 1. An 8x2 texture's level 2 is 2x1.
    return std::max(1u, width >> level);
}

UINT IDirect3DBaseTexture9::GetLevelHeight(UINT level) const {
    return std::max(1u, height >> level);
}

DWORD IDirect3DBaseTexture9::SetLOD(DWORD newLod) {
    const DWORD previous = lod;
    // Since levelCount is at least 1, levelCount - 1 cannot wrap.
    lod = std::min<DWORD>(newLod, levelCount - 1);
    return previous;
}

const uint32_t* IDirect3DBaseTexture9::GetLevelTexels(UINT face, UINT level) const {
    if (!IsValid(face, level) || IsRenderTarget())
        return nullptr;
    return levels[face * levelCount + level].texels.data();
}

HRESULT IDirect3DBaseTexture9::DescribeLevel(UINT level, D3DSURFACE_DESC* desc) const {
    if (!desc || level >= levelCount)
        return D3DERR_INVALIDCALL;
    *desc = {};
    // The description is the same for every face. The zeroing above leaves the multisample fields
    // at none.
    desc->Format = format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage;
    desc->Pool = GetPool();
    desc->Width = GetLevelWidth(level);
    desc->Height = GetLevelHeight(level);
    return D3D_OK;
}

HRESULT IDirect3DBaseTexture9::LockLevel(UINT face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                                         DWORD) {
    if (!locked || !IsValid(face, level) || IsRenderTarget())
        return D3DERR_INVALIDCALL;
    Level& entry = LevelAt(face, level);
    const LONG levelWidth = static_cast<LONG>(GetLevelWidth(level));
    const LONG levelHeight = static_cast<LONG>(GetLevelHeight(level));
    RECT area{0, 0, levelWidth, levelHeight};
    // With no rect, the whole level is locked. A given rect must be non-empty and inside the
    // level, and a level can be locked only once at a time.
    if (rect)
        area = *rect;
    const bool inside = area.left >= 0 && area.top >= 0 && area.left < area.right && area.top < area.bottom &&
                        area.right <= levelWidth && area.bottom <= levelHeight;
    if (entry.locked || !inside)
        return D3DERR_INVALIDCALL;
    entry.locked = true;
    // The pitch is the full row of the level, even for a sub-rect. For a 64-wide level locked at
    // left 3, top 2, pBits points to word 131 and the pitch is 256 bytes.
    locked->Pitch = levelWidth * 4;
    locked->pBits = entry.texels.data() + size_t(area.top) * levelWidth + area.left;
    return D3D_OK;
}

HRESULT IDirect3DBaseTexture9::UnlockLevel(UINT face, UINT level) {
    if (!IsValid(face, level) || !LevelAt(face, level).locked)
        return D3DERR_INVALIDCALL;
    LevelAt(face, level).locked = false;
    // The whole level goes to the backend, whatever rect was locked.
    Backend().UpdateTextureLevel(*this, face, level);
    return D3D_OK;
}

HRESULT IDirect3DBaseTexture9::GetSurface(UINT face, UINT level, IDirect3DSurface9** surface) {
    if (!surface || !IsValid(face, level))
        return D3DERR_INVALIDCALL;
    std::unique_ptr<IDirect3DSurface9>& slot = surfaces[face * levelCount + level];
    if (!slot)
        slot = std::make_unique<IDirect3DSurface9>(this, face, level);
    // Each call adds a reference for the caller, while the texture keeps the surface alive in its
    // slot.
    slot->AddRef();
    *surface = slot.get();
    return D3D_OK;
}
