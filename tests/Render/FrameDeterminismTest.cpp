#include "RenderTestScene.h"

#include "Render/PPerspectiveCamera.h"
#include "Support/ResultHash.h"
#include "Support/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The calls of the frame as bits: what was cleared with what, and for each
// draw its primitive and counts, program, uniforms, transforms, indices and
// vertices. Object serial numbers are left out: they count every object the
// process made.
std::uint64_t HashCalls(const std::vector<PlatRecordedCall>& calls) {
    ResultHash hash;
    for (const PlatRecordedCall& call : calls) {
        hash.Add(call.kind);
        hash.Add(call.clearFlags);
        hash.Add(call.colour);
        hash.Add(call.z);
        if (call.kind != PlatRecordedCall::Kind::Draw)
            continue;
        hash.Add(call.call.primitive);
        hash.Add(call.call.primitiveCount);
        hash.Add(call.call.numVertices);
        hash.Add(call.call.indexCount);
        hash.AddText(call.program);
        for (const auto& [name, values] : call.uniforms) {
            hash.AddText(name);
            hash.AddAll(values);
        }
        for (D3DTRANSFORMSTATETYPE transform : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION})
            hash.Add(call.state.Transform(transform));
        hash.AddAll(call.indices);
        hash.AddAll(call.vertices);
    }
    return hash.Value();
}

// A perspective camera looking over three meshes of two effects, one of
// them static, with the blur and bloom passes and a half fade: one frame on
// the recording device.
std::uint64_t RunFixedFrame() {
    RenderTestScene scene(PlatGraphicsBackendKind::Recording, 64, 48);
    EXPECT_TRUE(scene.started);
    CPPerspectiveCamera camera;
    camera.eye = D3DXVECTOR3(1, -6, 3);
    camera.target = D3DXVECTOR3(0, 0, 0.5f);
    camera.up = D3DXVECTOR3(0, 0, 1);
    camera.fov = 1.1f;
    camera.nearPlane = 0.5f;
    camera.farPlane = 100;
    camera.viewDirty = camera.projectionDirty = true;
    camera.UpdateMatrices();

    std::vector<std::unique_ptr<CPRenderObject>> meshes;
    meshes.push_back(MakeMesh(scene.Material(20, "simple.fx"), 5, 0.5f));
    meshes.push_back(MakeMesh(scene.Material(20, "mesh.fx,shared"), 4, 1.0f));
    meshes.push_back(MakeMesh(scene.Material(17, "simple.fx"), 4, 0.0f));
    CPRenderObject& terrain = *meshes.back();
    D3DXMatrixTranslation(&terrain.staticWorld, 0, 0, -1);
    terrain.SetStatic(true);
    terrain.staticBuffers = scene.render->GetStaticBuffers("Terrain", terrain.sourceVertices.data(),
                                                           terrain.indices.data(), 4, 6);

    const ScopedGlobal<int> bloom(g_Bloom, 1);
    // A moving car, so that the blur smears.
    scene.render->bloom.playerCarVelocity = [] { return D3DXVECTOR3(10, 0, 0); };
    const ScopedGlobal mainCamera(g_MainCamera, &camera);
    scene.render->SetFade(0.5f);
    for (const auto& mesh : meshes)
        scene.render->GetRenderBlock()->AddRenderObject(mesh.get());
    scene.Recording().ClearCalls();
    scene.render->Update();
    EXPECT_GE(scene.Recording().GetDraws().size(), 3u);
    return HashCalls(scene.Recording().GetCalls());
}

} // namespace

// The renderer's output to the bit: the draws of a fixed frame with their
// states and the vertices written. A compiler flag or a refactor that
// changes what reaches the device changes this value: if the change is
// meant, check the render tests, then take the new value.
TEST(FrameDeterminism, AFixedFrameGivesTheSameBitsInEveryBuild) {
    EXPECT_EQ(RunFixedFrame(), RunFixedFrame()) << "two runs in one process differ";
    EXPECT_EQ(RunFixedFrame(), 0x17d8962d87ee0eb0ULL);
}
