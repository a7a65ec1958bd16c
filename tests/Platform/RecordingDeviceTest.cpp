/*
 * Drives the Direct3D 9-style device on the recording backend through the calls a game makes, then
 * reads back what the backend saw. Each fixture opens its own 64 x 48 device, and the tests create
 * buffers, textures and surfaces, lock them, draw inside and outside scenes, and lose and reset
 * the device. The observable state is the recorder's call log, its list of draws with the device
 * state captured at each one, and its count of live objects. The last tests check error names and
 * the headless backend, whose log keeps only the current frame.
 */
#include "GraphicsTestDevice.h"

#include "Platform/ErrorText.h"
#include "Platform/Recording/RecordingBackend.h"

#include <gtest/gtest.h>

namespace {

// Casting to a reference throws std::bad_cast instead of giving null, so a device whose backend is
// not a PlatRecordingBackend fails the test loudly; the headless test below relies on its backend
// passing this cast too.
PlatRecordingBackend& Recorder(const GraphicsTestDevice& device) {
    return dynamic_cast<PlatRecordingBackend&>(device->GetBackend());
}

// A fresh device per test, so counts and logs start empty; the 64 x 48 size is what the
// back-buffer description and the 65-wide rectangle below are checked against.
struct RecordingDevice : ::testing::Test {
    GraphicsTestDevice device{PlatGraphicsBackendKind::Recording, 64, 48};
};

TEST_F(RecordingDevice, BufferLocksCheckTheirRangeAndPairing) {
    ASSERT_EQ(device.result, D3D_OK);
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(
        device->CreateVertexBuffer(96, D3DUSAGE_WRITEONLY, kTestMeshFvf, D3DPOOL_MANAGED, &buffer, nullptr),
        D3D_OK);
    // Each row is a Lock offset, a size and the result; offset 0 with size 0 locks the whole
    // buffer.
    struct Case {
        UINT offset, size;
        HRESULT expected;
    };
    // Size 0 at offset 96 is accepted and at 97 refused, so an offset may reach the end but not
    // pass it. The last row's offset plus size wraps in 32 bits to 16, which lies inside the
    // buffer, so the range check must hold without that overflow.
    const Case cases[] = {{0, 0, D3D_OK},
                          {0, 96, D3D_OK},
                          {48, 48, D3D_OK},
                          {96, 0, D3D_OK},
                          {48, 49, D3DERR_INVALIDCALL},
                          {97, 0, D3DERR_INVALIDCALL},
                          {0xFFFFFFF0u, 32, D3DERR_INVALIDCALL}};
    for (const Case& c : cases) {
        // &c - cases is the row's index within the array, so a failure names its row.
        SCOPED_TRACE("row " + std::to_string(&c - cases));
        void* data = nullptr;
        EXPECT_EQ(buffer->Lock(c.offset, c.size, &data, D3DLOCK_NOSYSLOCK), c.expected)
            << c.offset << "+" << c.size;
        // For an accepted lock the pointer is the buffer's own bytes plus the offset, a second
        // lock while one is held is refused whatever its range, and the unlock is needed before
        // the next row can lock.
        if (c.expected == D3D_OK) {
            EXPECT_EQ(data, buffer->GetBytes() + c.offset);
            void* again = nullptr;
            EXPECT_EQ(buffer->Lock(0, 0, &again, 0), D3DERR_INVALIDCALL) << "second lock";
            EXPECT_EQ(buffer->Unlock(), D3D_OK);
        }
    }
    // Every lock above has been unlocked, so one more Unlock has nothing to pair with and is
    // refused.
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    D3DVERTEXBUFFER_DESC desc;
    ASSERT_EQ(buffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Size, 96u);
    EXPECT_EQ(desc.FVF, kTestMeshFvf);
    buffer->Release();
    // Only the two objects the device made for itself are left, so releasing the single reference
    // to the buffer destroyed it.
    EXPECT_EQ(Recorder(device).GetLiveObjectCount(), 2) << "only the back buffer and depth buffer remain";
}

// What a backend is handed of a buffer: the bytes unlocked since it last
// took them, as far as a draw reads them or its storage grows over them.
TEST_F(RecordingDevice, UnlockedBytesWaitForTheReadsThatNeedThem) {
    using Range = PlatBuffer::Range;
    // Each row locks the given parts, optionally grows the backend's storage, then takes what a
    // read of [read.begin, read.end) needs and compares what remains pending.
    struct Case {
        const char* name;
        std::vector<Range> locks; // {offset, size}
        UINT held;                // the backend's storage grown to this
        Range read, taken, left;
    };
    // The pending bytes stay one range: a middle read of 24..48 after a whole lock also takes
    // 0..24, leaving the single range 48..96, while a tail read of 72..96 can leave 0..72 as it
    // is. Locks at 8..16 and 64..72 pend as the one span 8..72, which a read of 80..96 misses. A
    // growth to 48 takes 0..48, so the later read of 0..48 finds nothing.
    const std::vector<Case> cases = {
        {"nothing unlocked", {}, 0, {0, 96}, {}, {}},
        {"whole lock, head read", {{0, 0}}, 0, {0, 24}, {0, 24}, {24, 96}},
        {"whole lock, tail read", {{0, 0}}, 0, {72, 96}, {72, 96}, {0, 72}},
        {"whole lock, middle read takes the part before", {{0, 0}}, 0, {24, 48}, {0, 48}, {48, 96}},
        {"read around a part", {{48, 24}}, 0, {0, 96}, {48, 72}, {}},
        {"read beside a part", {{48, 24}}, 0, {0, 24}, {}, {48, 72}},
        {"two parts pend as one range", {{8, 8}, {64, 8}}, 0, {80, 96}, {}, {8, 72}},
        {"a growth takes what it holds", {{0, 0}}, 48, {0, 48}, {}, {48, 96}},
        {"an empty lock", {{96, 0}}, 0, {0, 96}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dynamic default-pool buffer per row, so no pending range carries over from the row
        // before.
        IDirect3DVertexBuffer9* buffer = nullptr;
        ASSERT_EQ(
            device->CreateVertexBuffer(96, D3DUSAGE_DYNAMIC, kTestMeshFvf, D3DPOOL_DEFAULT, &buffer, nullptr),
            D3D_OK);
        for (const Range& lock : c.locks) {
            void* data = nullptr;
            // The Range's two fields are passed as Lock's offset and size, not as an interval, so
            // {48, 24} marks bytes 48..72.
            ASSERT_EQ(buffer->Lock(lock.begin, lock.end, &data, D3DLOCK_DISCARD), D3D_OK);
            ASSERT_EQ(buffer->Unlock(), D3D_OK);
        }
        // A held length of 0 in the table means no growth, so SetBackendLength is only called for
        // the rows that grow.
        if (c.held)
            buffer->SetBackendLength(c.held);
        const Range taken = buffer->TakePending(c.read.begin, c.read.end);
        // An empty range may carry any bounds, so both results are turned into Range{} before
        // comparing.
        EXPECT_EQ(taken.Empty() ? Range{} : taken, c.taken) << taken.begin << ".." << taken.end;
        const Range left = buffer->GetPending();
        EXPECT_EQ(left.Empty() ? Range{} : left, c.left) << left.begin << ".." << left.end;
        buffer->Release();
    }
}

TEST_F(RecordingDevice, TexturesHaveLevelsLocksAndLod) {
    IDirect3DTexture9* texture = nullptr;
    // Levels 0 asks for the full chain: 8x2, 4x1, 2x1, 1x1, which makes the four levels checked
    // next, with level 3 at 1x1 and level 4 refused.
    ASSERT_EQ(device->CreateTexture(8, 2, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(texture->GetLevelDesc(3, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1u);
    EXPECT_EQ(desc.Height, 1u);
    EXPECT_EQ(texture->GetLevelDesc(4, &desc), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT locked;
    // The rectangle covers columns 1..2 of row 1 of the 8 x 2 level.
    const RECT inner{1, 1, 3, 2};
    ASSERT_EQ(texture->LockRect(0, &locked, &inner, 0), D3D_OK);
    // The pitch is the whole level's row, 8 texels of 4 bytes, not the rectangle's width.
    EXPECT_EQ(locked.Pitch, 32);
    // pBits points at the rectangle's corner (1, 1), so this write lands at index 1 * 8 + 1 of the
    // level, which the check after the unlock reads.
    static_cast<uint32_t*>(locked.pBits)[0] = 0x11223344;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->GetLevelTexels(0, 0)[8 + 1], 0x11223344u);
    // Right edge 9 is past the level's width of 8, so the lock is refused.
    const RECT outside{6, 0, 9, 1};
    EXPECT_EQ(texture->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);

    // SetLOD gives the previous value: 0 at first, then 2; the request of 9 is clamped to 3, the
    // index of the 1x1 level.
    EXPECT_EQ(texture->SetLOD(2), 0u);
    EXPECT_EQ(texture->SetLOD(9), 2u);
    EXPECT_EQ(texture->GetLOD(), 3u) << "clamped to the smallest level";

    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    EXPECT_EQ(cube->GetFaceCount(), 6u);
    EXPECT_EQ(cube->GetType(), D3DRTYPE_CUBETEXTURE);
    EXPECT_EQ(cube->LockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(cube->UnlockRect(D3DCUBEMAP_FACE_NEGATIVE_Z, 0), D3D_OK);
    // X8R8G8B8 has no alpha channel, so the cube reports none.
    EXPECT_FALSE(cube->HasAlpha());
    cube->Release();
    texture->Release();
}

TEST_F(RecordingDevice, RenderTargetsAreSurfacesOfTheirTexture) {
    IDirect3DTexture9* target = nullptr;
    EXPECT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                    &target, nullptr),
              D3DERR_INVALIDCALL)
        << "render targets live in the default pool";
    ASSERT_EQ(device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &target, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    IDirect3DSurface9* surface = nullptr;
    // Both calls give the same surface object, and each is balanced by its own Release below.
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    IDirect3DSurface9* same = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &same), D3D_OK);
    EXPECT_EQ(surface, same);
    same->Release();

    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 48u);
    EXPECT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
    // With both rectangles null the whole back buffer is stretched over the whole 16 x 16 surface,
    // which is why the recorded target rectangle ends at 16.
    EXPECT_EQ(device->StretchRect(backBuffer, nullptr, surface, nullptr, D3DTEXF_LINEAR), D3D_OK);
    // 65 columns is one more than the 64-wide back buffer, so the copy is refused and not logged.
    const RECT tooLarge{0, 0, 65, 48};
    EXPECT_EQ(device->StretchRect(backBuffer, &tooLarge, surface, nullptr, D3DTEXF_LINEAR),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->SetRenderTarget(0, backBuffer), D3D_OK);
    backBuffer->Release();
    surface->Release();
    target->Release();
    const auto& calls = Recorder(device).GetCalls();
    // The log holds one call: the accepted StretchRect; the refused one and the render-target
    // switches add none.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].source, backBuffer->GetTexture()->GetSerial());
    EXPECT_EQ(calls[0].targetRect.right, 16);
}

TEST_F(RecordingDevice, LossIsResetOnlyOnceDefaultPoolObjectsAreGone) {
    IDirect3DVertexBuffer9* ring = nullptr;
    IDirect3DVertexBuffer9* managed = nullptr;
    ASSERT_EQ(
        device->CreateVertexBuffer(480, D3DUSAGE_DYNAMIC, kTestMeshFvf, D3DPOOL_DEFAULT, &ring, nullptr),
        D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(480, 0, kTestMeshFvf, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_LIGHTING, FALSE), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    // After the loss, the cooperative level reports the device as not reset and Present reports it
    // lost, until a Reset succeeds.
    device->SimulateDeviceLoss();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Reset is refused while any default-pool object lives; once the dynamic buffer is released
    // the same call succeeds.
    EXPECT_EQ(device->Reset(&device.params), D3DERR_INVALIDCALL) << "a default-pool buffer is still alive";
    ring->Release();
    ASSERT_EQ(device->Reset(&device.params), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    DWORD lighting = FALSE;
    ASSERT_EQ(device->GetRenderState(D3DRS_LIGHTING, &lighting), D3D_OK);
    // Lighting was turned off before the loss, so reading TRUE shows that Reset put the render
    // states back to their defaults.
    EXPECT_EQ(lighting, static_cast<DWORD>(TRUE)) << "Reset restores the default states";
    void* data = nullptr;
    EXPECT_EQ(managed->Lock(0, 0, &data, 0), D3D_OK) << "managed objects survive";
    EXPECT_EQ(managed->Unlock(), D3D_OK);
    managed->Release();
}

TEST_F(RecordingDevice, DrawsAreCheckedAgainstTheBoundBuffers) {
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    // Four vertices of 48 bytes each, at the stride of 48 bound below, so valid vertex indices are
    // 0..3.
    ASSERT_EQ(device->CreateVertexBuffer(4 * 48, 0, kTestMeshFvf, D3DPOOL_MANAGED, &vertices, nullptr),
              D3D_OK);
    // Twelve bytes of 16-bit indices hold six, ending with an index of 4 that no draw may reach.
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    const uint16_t tooFar[] = {0, 1, 2, 2, 1, 4};
    ASSERT_EQ(FillBuffer(indices, tooFar, 6), D3D_OK);
    ASSERT_EQ(device->SetFVF(kTestMeshFvf), D3D_OK);
    ASSERT_EQ(device->SetStreamSource(0, vertices, 0, 48), D3D_OK);
    ASSERT_EQ(device->SetIndices(indices), D3D_OK);

    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL)
        << "outside BeginScene";
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    // One triangle reads indices 0, 1, 2, all within the four vertices.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 5, 0, 2), D3DERR_INVALIDCALL)
        << "index 4 is beyond the four vertices";
    // A base vertex of 1 turns indices 0, 1, 2 into vertices 1..3, which fit; a base of 2 reaches
    // vertex 4 and is refused.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 3, 0, 1), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 3, 0, 1), D3DERR_INVALIDCALL);
    // Starting at index 3, two triangles need indices 3..8, but the buffer holds only six.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 3, 2), D3DERR_INVALIDCALL)
        << "indices past the end of the index buffer";
    EXPECT_EQ(device->SetFVF(0x1), D3DERR_INVALIDCALL) << "a format without a position";
    // The refused SetFVF leaves kTestMeshFvf bound, and a stride of 28 is shorter than that
    // format's vertex.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, tooFar, 28), D3DERR_INVALIDCALL)
        << "the stride is shorter than the format";
    ASSERT_EQ(device->EndScene(), D3D_OK);
    // A second EndScene with no scene open is refused.
    EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
    // Only the two accepted draws inside the scene are kept; each refused draw adds nothing.
    EXPECT_EQ(Recorder(device).GetDraws().size(), 2u);
    indices->Release();
    vertices->Release();
}

// A loading-screen-like frame: the log holds each call with the state of
// the device at that moment and the vertices drawn.
TEST_F(RecordingDevice, AFrameGivesTheExpectedCallLog) {
    IDirect3DTexture9* picture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &picture, nullptr), D3D_OK);
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(3 * 48, D3DUSAGE_WRITEONLY, kTestMeshFvf, D3DPOOL_MANAGED, &vertices,
                                         nullptr),
              D3D_OK);
    ASSERT_EQ(
        device->CreateIndexBuffer(6, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
        D3D_OK);
    // Three vertices at 48 bytes each fill the buffer exactly; three 16-bit indices fill the
    // six-byte index buffer.
    const TestMeshVertex triangle[3] = {{0, 0, 0, 0, 0, -1, 0xFFFFFFFF, 0, 0, 0, 0, 0},
                                        {1, 0, 0, 0, 0, -1, 0xFFFFFFFF, 0, 1, 0, 0, 0},
                                        {0, 1, 0, 0, 0, -1, 0xFFFFFFFF, 0, 0, 1, 0, 0}};
    const uint16_t order[3] = {0, 2, 1};
    ASSERT_EQ(FillBuffer(vertices, triangle, 3), D3D_OK);
    ASSERT_EQ(FillBuffer(indices, order, 3), D3D_OK);

    // The clear comes before BeginScene and is still logged, as the first line of the expected
    // text shows.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xff000000, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    device->SetTexture(0, picture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(kTestScreenFvf);
    const TestScreenVertex quad[4] = {{63.5f, -0.5f, 1, 1, 0, 1, 0},
                                      {63.5f, 47.5f, 1, 1, 0, 1, 0.75f},
                                      {-0.5f, -0.5f, 1, 1, 0, 0, 0},
                                      {-0.5f, 47.5f, 1, 1, 0, 0, 0.75f}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TestScreenVertex)), D3D_OK);
    device->SetTexture(0, nullptr);
    device->SetFVF(kTestMeshFvf);
    device->SetStreamSource(0, vertices, 0, 48);
    device->SetIndices(indices);
    // The world transform is set after the screen-space draw, so that draw keeps the default and
    // only the indexed draw sees _41 = 5.
    D3DMATRIX world = PlatIdentityMatrix();
    world._41 = 5;
    device->SetTransform(D3DTS_WORLD, &world);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
    ASSERT_EQ(device->EndScene(), D3D_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    const PlatRecordingBackend& recorder = Recorder(device);
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), D3D_OK);
    const std::string back = std::to_string(backBuffer->GetTexture()->GetSerial());
    backBuffer->Release();
    // State changes are not logged as calls of their own; every logged call names the back buffer
    // as its target, and the indexed draw names texture 0 because the stage was cleared before it.
    const std::string expected = "Clear target " + back + " flags 3 colour ff000000 z 1\n" +
                                 "DrawUP target " + back + " type 5 count 2 fvf 144 texture " +
                                 std::to_string(picture->GetSerial()) + "\n" + "DrawIndexed target " + back +
                                 " type 4 count 1 fvf 2d2 texture 0\nPresent " + back + "\n";
    EXPECT_EQ(recorder.Describe(), expected);
    const auto draws = recorder.GetDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->state.StageState(0, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_SELECTARG1));
    EXPECT_EQ(draws[0]->state.RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    // Vertex 1 of the quad, byte 24: the seventh float, its 0.75.
    EXPECT_FLOAT_EQ(draws[0]->VertexFloat(1, 24), 0.75f);
    EXPECT_FLOAT_EQ(draws[0]->state.Transform(D3DTS_WORLD)._41, 0.0f);
    EXPECT_FLOAT_EQ(draws[1]->state.Transform(D3DTS_WORLD)._41, 5.0f);
    // The draw keeps its own copy of the indices, in the order 0, 2, 1 that they were written.
    EXPECT_EQ(draws[1]->indices, (std::vector<uint16_t>{0, 2, 1}));
    // Vertex 2 of the triangle, byte 4: its y coordinate, 1.
    EXPECT_FLOAT_EQ(draws[1]->VertexFloat(2, 4), 1.0f);
    EXPECT_EQ(draws[1]->vertexBuffer, vertices->GetSerial());
    picture->Release();
    vertices->Release();
    indices->Release();
}

} // namespace

TEST(GraphicsErrors, DeviceCodesHaveNamesAndDescriptions) {
    // Known device codes give their own names; a code PlatMakeGraphicsError makes from 1 has no
    // name and gives "Unknown".
    EXPECT_STREQ(PlatGetErrorString(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(PlatGetErrorString(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_STRNE(PlatGetErrorDescription(D3DERR_NOTAVAILABLE), "");
    EXPECT_STREQ(PlatGetErrorString(PlatMakeGraphicsError(1)), "Unknown");
}

namespace {

// A headless device logs like the recording one but keeps only the frame
// being drawn: each present starts the log again with the next call.
TEST(HeadlessDevice, KeepsOnlyTheCallsSinceTheLastPresent) {
    GraphicsTestDevice device{PlatGraphicsBackendKind::Headless, 64, 48};
    ASSERT_EQ(device.result, D3D_OK);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0), D3D_OK);
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff000000, 1.0f, 0), D3D_OK);
        // Two calls in every frame after the first show that the previous frame's clears and
        // present were dropped once this frame began.
        EXPECT_EQ(Recorder(device).GetCalls().size(), 2u);
        ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        // The Present itself stays in the log until the next call, as the third entry.
        ASSERT_EQ(Recorder(device).GetCalls().size(), 3u);
        EXPECT_EQ(Recorder(device).GetCalls().back().kind, PlatRecordedCall::Kind::Present);
    }
}

} // namespace
