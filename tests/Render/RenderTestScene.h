/*
 * Stands up a started renderer in a temporary game root and supplies scene objects and meshes for
 * tests to hand it. The constructor fills the root with the source tree's effect files and three
 * generated TGA pictures. It then sets the requested graphics backend kind only around the
 * renderer's construction and Start, and sets the kind to OpenGL afterwards. TestSceneObject
 * answers every SceneObject query from plain public fields and counts the callbacks it receives,
 * so a test can set inputs and inspect what the renderer did. MakeMesh and TwoSidedQuad build
 * CPRenderObject meshes whose drawn vertices begin as copies of their source vertices.
 */
#pragma once

#include "Core/PSettings.h"
#include "Platform/Recording/RecordingBackend.h"
#include "Render/PMaterialManager.h"
#include "Render/PRender.h"
#include "Render/PRenderObject.h"
#include "Render/SceneObject.h"
#include "Support/ScopedGlobal.h"
#include "Support/TempGameRoot.h"
#include "imagetool/EnginePictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

// A started renderer with its material manager, on the chosen device, in a
// temporary game root that holds the engine's own effect files and the post
// effects' pictures.
class RenderTestScene {
public:
    // Members are built in declaration order, so the scoped screen size globals and the temporary
    // root already exist when the body copies files to relative paths.
    RenderTestScene(PlatGraphicsBackendKind kind, int width, int height)
        : screenWidth(g_ScreenWidth, width), screenHeight(g_ScreenHeight, height) {
        // copy_file with default options reports an error when the target already exists, so each
        // effect name must be unique in the folder.
        for (const auto& effect : std::filesystem::directory_iterator(KV_SOURCE_DIR "/data/effects"))
            std::filesystem::copy_file(effect.path(), CopyTarget("Data/Effects", effect.path()));
        // error.tga is a 2 x 2 picture of a single colour; the blur mask and noise pictures come
        // from the picture tool's generators.
        WritePicture("Data/Textures/error.tga", Image(2, 2, 0xffff00ff));
        WritePicture("Data/Textures/blurmask_2.tga", BlurMaskPicture());
        WritePicture("Data/Textures/noise.tga", NoisePicture());
        // The kind only matters while CPRender is built and started; setting it to OpenGL
        // afterwards means later scenes start from that kind unless they choose another. started
        // keeps Start's result for tests to assert instead of the constructor failing.
        PlatSetGraphicsBackendKind(kind);
        materials = new CPMaterialManager();
        render = new CPRender();
        started = render->Start();
        PlatSetGraphicsBackendKind(PlatGraphicsBackendKind::OpenGL);
    }
    // The destructor body runs before any member is destroyed, so the renderer and then the
    // material manager are deleted while the temporary root and the screen globals still exist.
    ~RenderTestScene() {
        delete render;
        delete materials;
    }
    // Copies are deleted because a copy would delete the same renderer and material manager a
    // second time.
    RenderTestScene(const RenderTestScene&) = delete;
    RenderTestScene& operator=(const RenderTestScene&) = delete;

    // The TGA bytes are written as a string into the temporary root at the given relative path.
    static void WritePicture(const std::filesystem::path& path, const Image& image) {
        const std::vector<uint8_t> bytes = EncodeTga(image);
        TempGameRoot::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }

    // The back buffer's pixels, row by row from the top.
    std::vector<uint32_t> BackBufferPixels() const {
        // The read is checked with EXPECT rather than ASSERT, so the back buffer reference is
        // still released when the read fails.
        IDirect3DSurface9* backBuffer = nullptr;
        std::vector<uint32_t> pixels;
        render->GetDevice()->GetBackBuffer(0, 0, 0, &backBuffer);
        EXPECT_EQ(render->GetDevice()->ReadSurfacePixels(backBuffer, &pixels), D3D_OK);
        backBuffer->Release();
        return pixels;
    }

    PlatRecordingBackend& Recording() const {
        // The cast assumes the device's backend really is a PlatRecordingBackend, so only call
        // this on scenes built with the Recording kind.
        return static_cast<PlatRecordingBackend&>(render->GetDevice()->GetBackend());
    }

    CPRefPtr<CPMaterial> Material(int priority, const std::string& effect,
                                  const std::vector<std::string>& textures = {}) const {
        CPRefPtr<CPMaterial> material;
        // GetMaterial fills the reference pointer from the priority, effect file name and texture
        // names.
        materials->GetMaterial(material, priority, effect, textures);
        return material;
    }

    // Public so tests reach the renderer, its material manager and the start result directly.
    ScopedGlobal<int> screenWidth, screenHeight;
    TempGameRoot root;
    CPMaterialManager* materials = nullptr;
    CPRender* render = nullptr;
    bool started = false;

private:
    static std::filesystem::path CopyTarget(const std::filesystem::path& folder,
                                            const std::filesystem::path& file) {
        // create_directories does nothing when the folder already exists; the result is the folder
        // joined with the source file's bare name.
        std::filesystem::create_directories(folder);
        return folder / file.filename();
    }
};

// A game object as the renderer sees it: a world matrix, a position and
// world box, a visual, flags and children.
class TestSceneObject : public SceneObject {
public:
    // Identity world matrix, not static, and a mesh visual unless a test changes it.
    TestSceneObject() {
        D3DXMatrixIdentity(&world);
        isStatic = false;
        visualKind = VISUAL_MESH;
    }

    const D3DXMATRIX& GetWorldMatrix() const override { return world; }
    bool IsWorldChanged() const override { return worldChanged; }
    void ClearWorldChanged() override { worldChanged = false; }
    const D3DXVECTOR3& GetPosition() const override { return position; }
    const AxisAlignedBox& GetWorldBox() const override { return worldBox; }
    CPBaseRenderObject* GetVisual() const override { return visual; }
    // The constructor leaves light unset, so a test that switches visualKind to VISUAL_LIGHT must
    // fill light first.
    const D3DLIGHT9* GetLight() override { return visualKind == VISUAL_LIGHT ? &light : nullptr; }
    const std::string& GetName() const override { return name; }
    SceneObject* GetParentObject() const override { return parent; }
    const D3DXQUATERNION& GetOrientation() const override { return orientation; }
    D3DXVECTOR3 GetHalfSize() const override { return halfSize; }
    // Each call appends, so trackMatrices keeps every matrix handed over, in call order; the four
    // counters below count the other callbacks.
    void SetTrackMatrix(const D3DXMATRIX& matrix) override { trackMatrices.push_back(matrix); }
    void UpdateHierarchy() override { ++hierarchyUpdates; }
    void OnAnimationEnd() override { ++animationEnds; }
    void NotifyControllerAnimationEnd() override { ++controllerAnimationEnds; }
    void UpdateController() override { ++controllerUpdates; }
    std::size_t GetChildCount() const override { return children.size(); }
    // vector::operator[] does not check bounds, so index must be below GetChildCount().
    SceneObject* GetChild(std::size_t index) const override { return children[index]; }
    // Detail level 0 is the object itself.
    std::size_t GetLodCount() const override { return 1 + lods.size(); }
    SceneObject* GetLod(std::size_t index) const override {
        // const_cast is needed to return this from a const method; with two lods the count is 3
        // and GetLod(2) returns lods[1].
        return index == 0 ? const_cast<TestSceneObject*>(this) : lods[index - 1];
    }
    size_t GetSize() const override { return sizeof(TestSceneObject); }
    std::string GetClassName() const override { return "TestSceneObject"; }

    D3DXMATRIX world;
    std::string name;
    SceneObject* parent = nullptr;
    // The identity rotation (w = 1).
    D3DXQUATERNION orientation{0, 0, 0, 1};
    D3DXVECTOR3 halfSize{0, 0, 0};
    std::vector<D3DXMATRIX> trackMatrices;
    int hierarchyUpdates = 0;
    int animationEnds = 0;
    int controllerAnimationEnds = 0;
    int controllerUpdates = 0;
    D3DXVECTOR3 position{0, 0, 0};
    AxisAlignedBox worldBox{};
    bool worldChanged = false;
    CPBaseRenderObject* visual = nullptr;
    D3DLIGHT9 light;
    std::vector<SceneObject*> children;
    std::vector<SceneObject*> lods;
};

// A mesh of `vertexCount` vertices along x at height z (triangles fanned
// from vertex 0), white, with texture coordinates in the unit square.
inline std::unique_ptr<CPRenderObject> MakeMesh(const CPRefPtr<CPMaterial>& material, int vertexCount,
                                                float z = 0) {
    // With vertexCount 4: x runs 0 to 3, y and u0 alternate 0, 1, 0, 1, and v0 is 0, 0, 1, 1; the
    // indices are (0, 1, 2) and (0, 2, 3). Fewer than three vertices give no indices.
    auto mesh = std::make_unique<CPRenderObject>(nullptr);
    for (int i = 0; i < vertexCount; ++i) {
        MeshVertex vertex{};
        vertex.x = static_cast<float>(i);
        vertex.y = static_cast<float>(i % 2);
        vertex.z = z;
        vertex.nz = 1;
        vertex.diffuse = 0xffffffff;
        vertex.u0 = static_cast<float>(i % 2);
        vertex.v0 = static_cast<float>(i / 2 % 2);
        mesh->sourceVertices.push_back(vertex);
    }
    for (int i = 1; i + 1 < vertexCount; ++i)
        mesh->indices.insert(mesh->indices.end(),
                             {uint16_t(0), static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1)});
    // The drawn vertices are copied only after every source vertex is filled; the material is set
    // last.
    mesh->vertices = mesh->sourceVertices;
    mesh->SetMaterial(material);
    return mesh;
}

// A quad through four corners, drawn from both sides.
inline std::unique_ptr<CPRenderObject> TwoSidedQuad(const CPRefPtr<CPMaterial>& material,
                                                    const D3DXVECTOR3 (&corners)[4]) {
    // MakeMesh supplies the normal, colour and texture coordinates: (0, 0), (1, 0), (0, 1) and (1,
    // 1) for corners 0 to 3.
    auto quad = MakeMesh(material, 4);
    for (int i = 0; i < 4; ++i) {
        quad->sourceVertices[i].x = corners[i].x;
        quad->sourceVertices[i].y = corners[i].y;
        quad->sourceVertices[i].z = corners[i].z;
    }
    // The last two triangles repeat the first two with the opposite winding, so one face survives
    // back-face culling from either side. The drawn vertices are recopied because MakeMesh copied
    // them before the positions changed.
    quad->indices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    quad->vertices = quad->sourceVertices;
    return quad;
}
