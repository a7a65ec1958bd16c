// The render queue and the frame of CPRender.
#include "Core/Log.h"
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Render/PEffectManager.h"
#include "Render/PMaterialManager.h"
#include "Render/PPerspectiveCamera.h"
#include "Render/PRender.h"
#include "Render/PRenderObject.h"
#include "Render/RenderPriority.h"
#include "Render/Sky.h"

#include <cmath>
#include <numbers>

namespace {

// Module name passed with the line number to ReportPlatformError when a draw call fails.
constexpr const char* kModule = "Render\\PRender";
// The sky's own projection: a 60 degree field of view (pi / 3) from 1 to 2000 units.
// SetFrameMatrices pairs it with a fixed 4:3 aspect, whatever the screen size.
constexpr float kSkyFieldOfView = std::numbers::pi_v<float> / 3.0f;
constexpr float kSkyNear = 1.0f;
constexpr float kSkyFar = 2000.0f;

// Returns a * b. With D3DX row vectors, a is applied first, so Product(world, frameViewProjection)
// places a vertex in the world before viewing and projecting it.
D3DXMATRIX Product(const D3DXMATRIX& a, const D3DXMATRIX& b) {
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &a, &b);
    return product;
}

// The global frame counter cut to 32 bits. Every frameStamp is compared against it with unsigned
// arithmetic, so the counter wrapping around does not break the idle test.
uint32_t FrameNumber() {
    return static_cast<uint32_t>(g_FrameCounter);
}

// True when the node was last drawn more than the allowed idle frames ago
// (unsigned: a node never drawn carries 0xFFFFFFFF).
bool IdleTooLong(const CPRenderNode& node) {
    // Example: at frame 100, a stamp of 95 gives 5 and the node is kept; a stamp of 89 gives 11,
    // which is over 10, so the node is idle.
    return FrameNumber() - node.frameStamp > CPRender::kIdleFrames;
}

// Empties the items of the group's materials without drawing them, so that
// they do not pile up over the frames.
void ClearItems(const CPRenderEffectGroup& group) {
    // Each texture group's material is set when QueueMaterial first creates the group, so it is
    // there to clear.
    for (const auto& texture : group.textureGroups)
        texture->material->ClearItems();
}

// True when a material of the level has something to draw this frame.
bool LevelHasItems(const CPRenderLevel& level) {
    // useCount counts every QueueMaterial, SetLevelCamera and SetLevelWorld call on the level. A
    // level at 0 or below counts as empty without scanning.
    if (level.useCount <= 0)
        return false;
    // Scans every material of every effect group. Only the material stored on each texture group
    // is checked.
    for (const auto& group : level.effectGroups)
        for (const auto& texture : group->textureGroups)
            if (!texture->material->items.empty())
                return true;
    return false;
}

} // namespace

// Each call adds one use to the level, one to the effect group and one to the texture group.
// DrawEffectGroup undoes the texture and effect counts and one level count when it drops an idle
// texture group. Groups are matched by pointer identity, so a material whose effect or texture
// block differs by pointer gets a group of its own.
void CPRender::QueueMaterial(CPMaterial* material) {
    // operator[] creates an empty level the first time a priority is used.
    CPRenderLevel& level = levels[material->priority];
    level.useCount += 1;
    level.key = material->priority;
    auto group = std::find_if(level.effectGroups.begin(), level.effectGroups.end(), [&](const auto& entry) {
        return entry->effect.Get() == material->effect.Get();
    });
    if (group == level.effectGroups.end())
        group = level.effectGroups.insert(level.effectGroups.end(), std::make_unique<CPRenderEffectGroup>());
    CPRenderEffectGroup& effectGroup = **group;
    // The effect is stored only when the count goes from 0 to 1. A found group already holds the
    // same effect pointer anyway.
    if (++effectGroup.useCount == 1)
        effectGroup.effect = material->effect;
    auto texture = std::find_if(
        effectGroup.textureGroups.begin(), effectGroup.textureGroups.end(),
        [&](const auto& entry) { return entry->textureBlock.Get() == material->textures.Get(); });
    if (texture == effectGroup.textureGroups.end())
        texture = effectGroup.textureGroups.insert(effectGroup.textureGroups.end(),
                                                   std::make_unique<CPRenderTextureGroup>());
    CPRenderTextureGroup& textureGroup = **texture;
    // A texture group keeps the first material queued for it. DrawEffectGroup draws that
    // material's items.
    if (++textureGroup.useCount == 1) {
        textureGroup.textureBlock = material->textures;
        textureGroup.material = material;
    }
}

// Counts as a use, so the level is visited and its camera applied even when no material is queued
// there. A later call replaces the camera.
void CPRender::SetLevelCamera(int priority, const CPRefPtr<CPBaseCamera>& camera) {
    CPRenderLevel& level = levels[priority];
    level.useCount += 1;
    level.key = priority;
    level.camera = camera;
}

// hasWorld is never cleared here. From now on DrawLevels sets this matrix before drawing the
// level, and DrawBatch restores it after static meshes.
void CPRender::SetLevelWorld(const D3DXMATRIX& matrix, int priority) {
    CPRenderLevel& level = levels[priority];
    level.useCount += 1;
    level.hasWorld = true;
    level.world = matrix;
}

// The 31st and later lights of a frame are dropped. Update and SkipLostFrame empty the queue each
// frame, whether or not ApplyLights ran.
bool CPRender::QueueLight(const D3DLIGHT9& light) {
    if (lightCount >= kMaxLights)
        return false;
    lights[lightCount++] = light;
    return true;
}

// Light i goes into device slot i. The last directional light in the queue is kept, and
// SetFrameMatrices hands it to the shared effect. The slots above the queue are switched off so
// lights from an earlier frame do not stay lit.
void CPRender::ApplyLights() {
    for (int i = 0; i < lightCount; ++i) {
        device->SetLight(i, &lights[i]);
        if (lights[i].Type == D3DLIGHT_DIRECTIONAL)
            directionalLight = lights[i];
        device->LightEnable(i, TRUE);
    }
    for (int j = lightCount; j < kMaxLights; ++j)
        device->LightEnable(j, FALSE);
    lightCount = 0;
}

// The packed colour feeds the device's fixed-function ambient. The float copy, with alpha forced
// to 1, is scaled by lightCoeff and sent to the shared effect each frame. Without a device only
// the stored values change.
void CPRender::SetAmbient(DWORD argb, float r, float g, float b) {
    ambient = argb;
    ambientColour[0] = r;
    ambientColour[1] = g;
    ambientColour[2] = b;
    ambientColour[3] = 1.0f;
    if (device)
        device->SetRenderState(D3DRS_AMBIENT, argb);
}

// NaN counts as black. Example: with maxFade 256, level 0.5 gives fade 128, and DrawFade then
// darkens with alpha 255 - 128 = 127.
void CPRender::SetFade(float level) {
    if (std::isnan(level))
        level = 0;
    level = std::clamp(level, 0.0f, 1.0f);
    fade = std::clamp(static_cast<float>(maxFade) * level, 0.0f, static_cast<float>(maxFade));
}

// Appends both ends as one pair to lineList. The vertex fields other than position and colour stay
// zero.
void CPRender::AddLine(DWORD colour, const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
    for (const D3DXVECTOR3& point : {from, to}) {
        MeshVertex vertex{};
        vertex.x = point.x;
        vertex.y = point.y;
        vertex.z = point.z;
        vertex.diffuse = colour;
        lineList.push_back(vertex);
    }
}

// skyViewProjection holds no translation, so the input is read as a direction. Normalized x and y
// in [-1, 1] map to pixels with y flipped. Example: x/w = 0 and y/w = 0 give the screen centre;
// x/w = 1 gives the right edge.
D3DXVECTOR3* CPRender::ProjectToScreen(D3DXVECTOR3* out, const D3DXVECTOR3* direction) const {
    const D3DXVECTOR4 point(direction->x, direction->y, direction->z, 1.0f);
    D3DXVECTOR4 q;
    D3DXVec4Transform(&q, &point, &skyViewProjection);
    const float width = static_cast<float>(g_ScreenWidth);
    const float height = static_cast<float>(g_ScreenHeight);
    // A direction beside or behind the eye has no screen position: it goes
    // far off the screen.
    if (q.w <= 1e-6f) {
        *out = D3DXVECTOR3(-1e6f, -1e6f, 0);
        return out;
    }
    *out = D3DXVECTOR3((q.x / q.w + 1.0f) * width * 0.5f, height * 0.5f - height * (q.y / q.w) * 0.5f, 0);
    return out;
}

// Order of the frame: upload the blocks, draw the sky, restore the main transforms, then draw the
// lines, the levels with their post passes, and the fade, then present. Only depth is cleared, so
// colour comes from whatever the frame draws over the last one.
void CPRender::Update() {
    // Runs before the device test, so blocks registered this frame are uploaded and their list
    // emptied even when the frame is skipped.
    UploadBlocks();
    if (!device || FAILED(device->TestCooperativeLevel())) {
        SkipLostFrame();
        return;
    }
    // Other code may have bound streams since the last frame. Clearing the cache makes the first
    // BindStream set them again.
    currentVertexBuffer = nullptr;
    currentIndexBuffer = nullptr;
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    SetFrameMatrices();
    if (multisampling)
        device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    UpdateSky();
    device->SetFVF(MESH_VERTEX_FVF);
    // UpdateSky left the sky's matrices on the device. The fixed-function path needs the main
    // camera's matrices again.
    const D3DXMATRIX identity = PlatIdentityMatrix();
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &frameView);
    device->SetTransform(D3DTS_PROJECTION, &frameProjection);
    DrawLines();
    DrawLevels();
    currentVertexBuffer = nullptr;
    currentIndexBuffer = nullptr;
    // Lights queued after ApplyLights and not applied are dropped here, not carried into the next
    // frame.
    visibleObjectCount = 0;
    lightCount = 0;
    // Nothing draws the debug lines: they must not pile up over the frames.
    ClearLineList();
    ClearSecondLineList();
    DrawFade();
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    // Happens after Present: the main block's batches are emptied and marked dirty, so the next
    // frame's submissions list them again.
    if (mainBlock)
        mainBlock->Reset();
}

// BeginFrame adds the main block to renderBlocks through g_Render and lists its batches with their
// materials. Each block must register again every frame, because the list is emptied after
// uploading.
void CPRender::UploadBlocks() {
    if (mainBlock)
        mainBlock->BeginFrame();
    for (const CPRefPtr<CPRenderBlock>& block : renderBlocks)
        block->Upload();
    renderBlocks.clear();
}

// Undoes the frame's submissions without drawing, so a lost device does not pile up items or
// lights.
void CPRender::SkipLostFrame() {
    if (mainBlock)
        mainBlock->Reset();
    lightCount = 0;
    // The batches were listed with their materials; a later frame lists them
    // again and must not draw them twice.
    if (g_MaterialManager)
        g_MaterialManager->ClearAllItems();
}

// Recomputes every matrix of the frame and the shared effect parameters. Without a main camera,
// nothing shared is set and the sky matrices keep their old values.
void CPRender::SetFrameMatrices() {
    if (!g_MainCamera) {
        // Before the first race camera: no shared parameters, plain matrices.
        frameView = frameProjection = frameViewProjection = PlatIdentityMatrix();
        return;
    }
    const CPPerspectiveCamera& camera = *g_MainCamera;
    frameView = camera.view;
    frameProjection = camera.projection;
    // The sky view looks from the origin along the camera's forward direction. The sky turns with
    // the camera but never moves with it.
    const D3DXVECTOR3 offset = camera.target - camera.eye;
    D3DXVECTOR3 direction;
    D3DXVec3Normalize(&direction, &offset);
    const D3DXVECTOR3 origin(0, 0, 0);
    D3DXMatrixLookAtLH(&skyView, &origin, &direction, &camera.up);
    D3DXMatrixPerspectiveFovLH(&skyProjection, kSkyFieldOfView, 4.0f / 3.0f, kSkyNear, kSkyFar);
    skyViewProjection = Product(skyView, skyProjection);
    frameViewProjection = Product(frameView, frameProjection);
    ID3DXEffect* shared = g_EffectManager ? g_EffectManager->GetSharedEffect() : nullptr;
    if (!shared)
        return;
    // Example: with lightCoeff 2, a diffuse of (0.5, 0.5, 0.5) gives a light colour of (1, 1, 1,
    // 2). Ambient is scaled the same way, alpha included.
    const float k = lightCoeff;
    const D3DXVECTOR4 light(directionalLight.Direction.x, directionalLight.Direction.y,
                            directionalLight.Direction.z, 1.0f);
    const D3DXVECTOR4 lightColour(directionalLight.Diffuse.r * k, directionalLight.Diffuse.g * k,
                                  directionalLight.Diffuse.b * k, k);
    const D3DXVECTOR4 ambientValue(ambientColour[0] * k, ambientColour[1] * k, ambientColour[2] * k,
                                   ambientColour[3] * k);
    const D3DXVECTOR4 cameraPosition(camera.eye.x, camera.eye.y, camera.eye.z, 1.0f);
    shared->SetMatrix(g_EffectManager->GetSharedHandle(CPEffectManager::VIEW_INVERSE), &camera.inverseView);
    shared->SetVector(g_EffectManager->GetSharedHandle(CPEffectManager::LIGHT), &light);
    shared->SetVector(g_EffectManager->GetSharedHandle(CPEffectManager::LIGHT_COLOUR), &lightColour);
    shared->SetVector(g_EffectManager->GetSharedHandle(CPEffectManager::AMBIENT), &ambientValue);
    shared->SetVector(g_EffectManager->GetSharedHandle(CPEffectManager::CAMERA_POSITION), &cameraPosition);
}

// Changes only the matrices the effects receive. skyViewProjection and the device transforms are
// left alone.
void CPRender::UseCameraForEffects(const CPBaseCamera& camera) {
    frameView = camera.view;
    frameProjection = camera.projection;
    frameViewProjection = Product(frameView, frameProjection);
}

// Needs a level camera, a sky and a main camera. The sky is updated twice: once with its own
// matrices and once with the level camera's rotation view and far projection. Each pass gets the
// whole frame time.
void CPRender::UpdateSky() {
    if (!levelCamera || !sky || !g_MainCamera)
        return;
    const D3DXMATRIX identity = PlatIdentityMatrix();
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &skyView);
    device->SetTransform(D3DTS_PROJECTION, &skyProjection);
    sky->Update(g_FrameTime);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &levelCamera->rotationView);
    device->SetTransform(D3DTS_PROJECTION, &levelCamera->farProjection);
    sky->Update(g_FrameTime);
}

// With lighting off and colour op SELECTARG2, each vertex shows its own diffuse colour. Example: a
// strip of n points draws n - 1 segments, and strips under two points are skipped. lineStrips is
// not emptied here.
void CPRender::DrawLines() {
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    for (const std::vector<MeshVertex>& strip : lineStrips)
        if (strip.size() >= 2)
            device->DrawPrimitiveUP(D3DPT_LINESTRIP, static_cast<UINT>(strip.size() - 1), strip.data(),
                                    sizeof(MeshVertex));
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
}

// Multisampling is turned off around the pass. The stream cache is cleared because the bloom binds
// its own buffers.
void CPRender::RunPostPass(int (CPBloom::*pass)()) {
    if (multisampling)
        device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE);
    if (g_Bloom != 0)
        (bloom.*pass)();
    currentVertexBuffer = nullptr;
    currentIndexBuffer = nullptr;
    if (multisampling)
        device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
}

// Example: if the level at the blur and every later level below RENDER_SCREEN are empty, the
// result is true, and the combined pass runs at the first level at or above RENDER_SCREEN. With no
// such level the result is false, so the blur still runs on its own.
bool CPRender::NothingDrawnBeforeBloom(std::map<int, CPRenderLevel>::const_iterator blurLevel) const {
    if (LevelHasItems(blurLevel->second))
        return false;
    // The bloom runs before the first level at or above the screen's after
    // the blur's own.
    auto next = std::next(blurLevel);
    for (; next != levels.end() && next->first < RENDER_SCREEN; ++next)
        if (LevelHasItems(next->second))
            return false;
    return next != levels.end();
}

// Visits levels in ascending priority. The blur and the bloom each fire once, at the first level
// that reaches their threshold. Both checks are exclusive within one visit, so the bloom can only
// run at a later level than the blur. A threshold that no level reaches runs no pass.
void CPRender::DrawLevels() {
    bool blurDone = false, bloomDone = false, worldChanged = false, blurWaits = false;
    int cameraLevels = 0;
    for (auto entry = levels.begin(); entry != levels.end(); ++entry) {
        auto& [priority, level] = *entry;
        if (priority >= RENDER_AFTER_BLUR && !blurDone) {
            blurDone = true;
            // Where nothing is drawn between the two passes they run as one
            // before the bloom's level, with one composite over the frame.
            blurWaits = NothingDrawnBeforeBloom(entry);
            if (!blurWaits)
                RunPostPass(&CPBloom::RenderMotionBlur);
        } else if (priority >= RENDER_SCREEN && !bloomDone) {
            bloomDone = true;
            RunPostPass(blurWaits ? &CPBloom::RenderMotionBlurAndBloom : &CPBloom::RenderBloom);
        }
        // Unused or negative levels still have their items cleared, so the items do not pile up
        // over the frames.
        if (level.useCount <= 0 || priority < 0) {
            // Levels below 0 are never drawn.
            for (const auto& group : level.effectGroups)
                ClearItems(*group);
            continue;
        }
        // cameraLevels counts the levels visited so far that carry a camera. The debug boxes are
        // drawn only when RENDER_OBJECT_BASE is reached after exactly one of them.
        if (level.camera) {
            ++cameraLevels;
            device->SetTransform(D3DTS_VIEW, &level.camera->view);
            device->SetTransform(D3DTS_PROJECTION, &level.camera->projection);
            // Without a race camera (the menus) the effects draw with the
            // camera of the level, as the device does.
            if (!g_MainCamera)
                UseCameraForEffects(*level.camera);
        }
        if (level.hasWorld)
            device->SetTransform(D3DTS_WORLD, &level.world);
        level.frameStamp = FrameNumber();
        DrawLevel(level, worldChanged);
        if (priority == RENDER_OBJECT_BASE && cameraLevels == 1)
            DrawDebugBoxes();
    }
}

// Effect groups left with no uses stay until they are idle too long, so a group that comes back
// within 10 frames is reused. The group's stamp is only renewed when it is drawn.
void CPRender::DrawLevel(CPRenderLevel& level, bool& worldChanged) {
    auto& groups = level.effectGroups;
    for (auto group = groups.begin(); group != groups.end();) {
        if ((*group)->useCount < 1) {
            group = IdleTooLong(**group) ? groups.erase(group) : std::next(group);
            continue;
        }
        DrawEffectGroup(level, **group, worldChanged);
        ++group;
    }
}

// Begin gives the pass count used for every batch of the group. For each texture group, an empty
// material is dropped once idle; otherwise its textures are set and its placed batches drawn.
// Items are cleared afterwards so the next BeginFrame lists them again.
void CPRender::DrawEffectGroup(CPRenderLevel& level, CPRenderEffectGroup& group, bool& worldChanged) {
    ID3DXEffect* effect = group.effect ? group.effect->effect : nullptr;
    UINT passes = 0;
    if (!effect || FAILED(effect->Begin(&passes, 0))) {
        // Nothing of this effect is drawn this frame.
        ClearItems(group);
        return;
    }
    group.frameStamp = FrameNumber();
    auto& textures = group.textureGroups;
    for (auto texture = textures.begin(); texture != textures.end();) {
        CPMaterial& material = *(*texture)->material;
        if (material.items.empty()) {
            if (IdleTooLong(**texture)) {
                (*texture)->OnDrop();
                texture = textures.erase(texture);
                group.useCount -= 1;
                level.useCount -= 1;
            } else {
                ++texture;
            }
            continue;
        }
        group.effect->SetTextures(*(*texture)->textureBlock);
        (*texture)->frameStamp = FrameNumber();
        for (const CPIVBlock* batch : material.items) {
            // Batches that Upload did not write, for example when a lock failed, have no valid
            // ranges.
            if (!batch->placed)
                continue;
            if (batch->vertexCount > 0)
                DrawBatch(level, effect, passes, *batch, worldChanged);
            if (!batch->staticObjects.empty() && passes > 0)
                DrawStatics(effect, passes, *batch, worldChanged);
        }
        material.ClearItems();
        ++texture;
    }
    effect->End();
    // End brings back the device state of Begin, stream bindings included.
    currentVertexBuffer = nullptr;
    currentIndexBuffer = nullptr;
}

// Skips redundant binds. Every place that lets other code bind streams must clear the cache, or a
// stale match would skip a needed bind.
void CPRender::BindStream(IDirect3DVertexBuffer9* vertices, IDirect3DIndexBuffer9* indices) {
    if (vertices == currentVertexBuffer && indices == currentIndexBuffer)
        return;
    device->SetStreamSource(0, vertices, 0, sizeof(MeshVertex));
    device->SetIndices(indices);
    currentVertexBuffer = vertices;
    currentIndexBuffer = indices;
}

void CPRender::DrawBatch(const CPRenderLevel& level, ID3DXEffect* effect, UINT passes, const CPIVBlock& batch,
                         bool& worldChanged) {
    // DrawStatics leaves its last mesh's world on the device. The first dynamic batch after it
    // restores the level's world, or identity.
    if (worldChanged) {
        const D3DXMATRIX world = level.hasWorld ? level.world : PlatIdentityMatrix();
        device->SetTransform(D3DTS_WORLD, &world);
        worldChanged = false;
    }
    effect->SetMatrix("g_mViewProjection", &frameViewProjection);
    effect->SetMatrix("g_mView", &frameView);
    // Dynamic geometry is in world space: the world matrices of the last
    // static mesh must not carry over.
    const D3DXMATRIX identity = PlatIdentityMatrix();
    effect->SetMatrix("g_mWorld", &identity);
    effect->SetMatrix("g_mWorldView", &frameView);
    effect->SetMatrix("g_mWorldViewProjection", &frameViewProjection);
    // Each range lies in one buffer pair. Example: 300 indices draw 100 triangles. A pass that
    // fails to begin is skipped and the others still draw; a failed draw is reported and the loop
    // goes on.
    for (const CPIVBlock::Range& range : batch.ranges) {
        BindStream(range.vertexBuffer, range.indexBuffer);
        for (UINT pass = 0; pass < passes; ++pass) {
            if (FAILED(effect->BeginPass(pass)))
                continue;
            const HRESULT hr = device->DrawIndexedPrimitive(
                D3DPT_TRIANGLELIST, 0, static_cast<UINT>(range.startVertex),
                static_cast<UINT>(range.vertexCount), static_cast<UINT>(range.startIndex),
                static_cast<UINT>(range.indexCount / 3));
            if (FAILED(hr))
                ReportPlatformError(kModule, __LINE__, hr);
            effect->EndPass();
        }
    }
}

// Matrices change inside an open pass, so CommitChanges must push them before each draw. Records
// that cannot be revived are skipped. worldChanged tells the next DrawBatch to restore the world.
void CPRender::DrawStatics(ID3DXEffect* effect, UINT passes, const CPIVBlock& batch, bool& worldChanged) {
    for (UINT pass = 0; pass < passes; ++pass) {
        if (FAILED(effect->BeginPass(pass)))
            continue;
        for (const CPBaseRenderObject* object : batch.staticObjects) {
            // Only meshes can be static.
            const auto& mesh = static_cast<const CPRenderObject&>(*object);
            StaticBufferRecord* record = mesh.staticBuffers;
            if (!record || !StaticBuffers::Revive(device, *record, mesh.sourceVertices, mesh.indices))
                continue;
            worldChanged = true;
            const D3DXMATRIX& world = mesh.staticWorld;
            const D3DXMATRIX worldViewProjection = Product(world, frameViewProjection);
            const D3DXMATRIX worldView = Product(world, frameView);
            effect->SetMatrix("g_mWorldViewProjection", &worldViewProjection);
            effect->SetMatrix("g_mWorldView", &worldView);
            effect->SetMatrix("g_mWorld", &world);
            effect->CommitChanges();
            device->SetTransform(D3DTS_WORLD, &world);
            BindStream(record->vertexBuffer, record->indexBuffer);
            const HRESULT hr =
                device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, static_cast<UINT>(record->vertexCount),
                                             0, static_cast<UINT>(record->triangleCount));
            if (FAILED(hr))
                ReportPlatformError(kModule, __LINE__, hr);
        }
        effect->EndPass();
    }
}

// No quad when fade is at or above maxFade. Example: fade 0 gives alpha 255, a fully black screen;
// fade 200 gives alpha 55. The -0.5 offsets align the screen-space quad with pixel centres.
// Culling is off for the quad and every state changed is set back afterwards, except fog, which
// stays off.
void CPRender::DrawFade() {
    if (static_cast<float>(maxFade) <= fade)
        return;
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetFVF(SCREEN_VERTEX_FVF);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Black, with only the alpha byte set.
    const DWORD colour = static_cast<DWORD>(255.0f - fade) << 24;
    const float width = static_cast<float>(g_ScreenWidth);
    const float height = static_cast<float>(g_ScreenHeight);
    const ScreenVertex quad[4] = {{width - 0.5f, -0.5f, 1, 1, colour, 1, 0},
                                  {width - 0.5f, height - 0.5f, 1, 1, colour, 1, 1},
                                  {-0.5f, -0.5f, 1, 1, colour, 0, 0},
                                  {-0.5f, height - 0.5f, 1, 1, colour, 0, 1}};
    DrawScreenQuad(quad);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetFVF(MESH_VERTEX_FVF);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// Draws each box's 12 edges as green lines over everything, with depth off. Pairs 0-3 and 4-7
// trace two faces of four corners, and the last four join them. The list is emptied only when this
// runs, so boxes must be added again for each frame.
void CPRender::DrawDebugBoxes() {
    if (debugBoxes.empty())
        return;
    currentVertexBuffer = nullptr;
    currentIndexBuffer = nullptr;
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                   {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const BoundingBox& box : debugBoxes) {
        // 12 edges of two vertices make 24 vertices, drawn as 12 lines.
        MeshVertex edges[24] = {};
        for (int e = 0; e < 12; ++e) {
            for (int end = 0; end < 2; ++end) {
                MeshVertex& vertex = edges[e * 2 + end];
                const D3DXVECTOR3& corner = box.corners[kEdges[e][end]];
                vertex.x = corner.x;
                vertex.y = corner.y;
                vertex.z = corner.z;
                vertex.diffuse = 0xff00ff00;
            }
        }
        device->DrawPrimitiveUP(D3DPT_LINELIST, 12, edges, sizeof(MeshVertex));
    }
    debugBoxes.clear();
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
}

void CPRender::ClearLineList() {
    lineList.clear();
}

void CPRender::ClearSecondLineList() {
    secondLineList.clear();
}
