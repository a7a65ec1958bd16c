/*
 * Plays a video file into a texture that the texture manager offers under the player's entry. Play
 * resets the player, takes the device from g_Render, then runs OpenStream, PrepareTexture and
 * OpenSound in that order, each only if the step before succeeded. When all succeed, Register
 * points the entry at the texture. RunAsTask hands the player to the task manager, whose Start and
 * Update calls advance the play. `pending`, `pendingTime` and `hasPending` hold one decoded frame
 * read ahead. ShowDueFrames writes such frames into the texture once `playTime` reaches them, and
 * Update stops the task when it reports the end.
 */
#include "Render/PAVIPlayer.h"

#include "Core/Log.h"
#include "Core/PGlobalTimer.h"
#include "Core/PSettings.h"
#include "Core/PTaskManager.h"
#include "Platform/ErrorText.h"
#include "Platform/Graphics/Direct3DDevice9.h"
#include "Platform/Sound/DirectSound8.h"
#include "Render/PRender.h"
#include "Render/PTextureManager.h"
#include "Sound/VolumeLaw.h"

#include <cstring>

CPAVIPlayer* g_AVIPlayer = nullptr;

// Examples: 0 gives 2, 480 gives 512, and 512 gives 1024 because the result is always strictly
// greater than n.
int NextPowerOfTwo(int n) {
    int power = 2;
    while (power <= n)
        power *= 2;
    return power;
}

CPAVIPlayer::CPAVIPlayer()
    : CPAVIPlayer(Identity{"Render\\PAVIPlayer", "video", "VIDEO", 63, 82, 136, 148}) {}

CPAVIPlayer::CPAVIPlayer(const Identity& identity) : identity(identity) {
    priority = PRIORITY_VIDEO;
}

CPAVIPlayer::~CPAVIPlayer() {
    // The texture is released after the video. ReleaseTexture also clears the manager's entry if
    // it still points at this texture.
    ReleaseVideo();
    ReleaseTexture();
}

HRESULT CPAVIPlayer::Init() {
    return S_OK;
}

void CPAVIPlayer::ReleaseVideo() {
    stream.reset();
    sound.reset();
    pending.clear();
    hasPending = false;
}

HRESULT CPAVIPlayer::Reset() {
    ReleaseVideo();
    const HRESULT hr = Init();
    if (FAILED(hr))
        ReleaseVideo();
    return hr;
}

HRESULT CPAVIPlayer::Play(const std::string& name, bool noSoundFlag) {
    // Stored before Reset, because ReleaseVideo leaves `noSound` as it is.
    noSound = noSoundFlag;
    HRESULT hr = Reset();
    if (FAILED(hr)) {
        ReportPlatformError(identity.source, identity.resetLine, hr);
        return hr;
    }
    // A missing renderer leaves the device null, and PrepareTexture then fails with E_FAIL.
    device = g_Render ? g_Render->GetDevice() : nullptr;
    Reset();
    // Any length of name makes a path: nothing is cut to a fixed buffer.
    const std::string path = "Data\\Video\\" + name;
    hr = OpenStream(path);
    if (SUCCEEDED(hr))
        hr = PrepareTexture();
    if (SUCCEEDED(hr) && !noSound)
        hr = OpenSound(path);
    if (FAILED(hr))
        return hr;
    // Reached only when every step above succeeded. A failed Play leaves the manager's entry
    // untouched.
    Register();
    return S_OK;
}

HRESULT CPAVIPlayer::OpenStream(const std::string& path) {
    std::string error;
    const HRESULT hr = PlatOpenVideo(path, stream, error);
    if (FAILED(hr)) {
        ReportFailure(identity.openLine, hr, error);
        return hr;
    }
    // The origin stays at 0, so `right` and `bottom` act as the frame's width and height in
    // PrepareTexture and WriteFrame.
    sourceRect = RECT{0, 0, stream->GetWidth(), stream->GetHeight()};
    return S_OK;
}

// A file without a sound track, or a machine without a sound device, plays
// the picture alone; a sound track that cannot be played fails.
HRESULT CPAVIPlayer::OpenSound(const std::string& path) {
    std::string error;
    const HRESULT hr = PlatOpenVideoSound(path, sound, error);
    if (hr == VIDEO_E_NO_SOUND || hr == DSERR_NODRIVER)
        return S_OK;
    if (FAILED(hr)) {
        ReportFailure(identity.soundLine, hr, error);
        return hr;
    }
    sound->SetVolume(VolumeToAttenuation(g_SoundVolume));
    return S_OK;
}

// One line, the same for every call that fails alike, so that the log's
// repeat fold holds a script playing a missing video every frame.
void CPAVIPlayer::ReportFailure(int line, HRESULT hr, const std::string& error) const {
    GetLog().Print(0, "The video is not played: %s (DXError if %s on line %d: %s)\n", error.c_str(),
                   identity.source, line, PlatGetErrorDescription(hr));
}

HRESULT CPAVIPlayer::PrepareTexture() {
    // Example: a 640 × 480 video gets a 1024 × 512 texture, and the frame fills its top-left
    // corner.
    const int width = NextPowerOfTwo(sourceRect.right);
    const int height = NextPowerOfTwo(sourceRect.bottom);
    // The texture is reused while its size and the screen depth are unchanged. A change of screen
    // depth recreates it even though its format is always X8R8G8B8.
    if (texture && textureBits == g_ScreenBPP && textureWidth == width && textureHeight == height)
        return S_OK;
    ReleaseTexture();
    // The device keeps lockable textures in 32 bits only, so the frames go
    // into an X8R8G8B8 texture at every screen depth.
    const HRESULT hr = device ? device->CreateTexture(width, height, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED,
                                                      &texture, nullptr)
                              : E_FAIL;
    if (FAILED(hr)) {
        // Kept null on failure, so ReleaseTexture and the reuse check above see no texture.
        texture = nullptr;
        ReportPlatformError(identity.source, identity.createTextureLine, hr);
        return hr;
    }
    // The sizes are recorded only on success, and Register hands them to the entry.
    textureWidth = width;
    textureHeight = height;
    textureBits = g_ScreenBPP;
    return S_OK;
}

void CPAVIPlayer::ReleaseTexture() {
    if (!texture)
        return;
    // The entry must not keep a texture that is gone.
    if (CPTexture* entry = Entry(); entry && entry->texture == texture)
        entry->texture = nullptr;
    texture->Release();
    texture = nullptr;
}

CPTexture* CPAVIPlayer::Entry() const {
    // Returns null when there is no manager or no entry under the name. Register and
    // ReleaseTexture then leave the manager alone.
    if (!g_TextureManager)
        return nullptr;
    const auto& textures = g_TextureManager->GetTextures();
    const auto found = textures.find(identity.entry);
    return found == textures.end() ? nullptr : found->second.Get();
}

void CPAVIPlayer::Register() {
    CPTexture* entry = Entry();
    if (!entry)
        return;
    // The entry gets the same pointer. ReleaseTexture clears it again while it still matches.
    entry->texture = texture;
    entry->name = identity.textureName;
    entry->width = textureWidth;
    entry->height = textureHeight;
}

void CPAVIPlayer::RunAsTask(bool forScript) {
    if (forScript)
        scriptFlag = true;
    priority = PRIORITY_VIDEO;
    if (g_TaskManager)
        g_TaskManager->AddTask(CPRefPtr<CPTask>(this));
}

bool CPAVIPlayer::Start() {
    // Both times restart at 0. The frame read here is shown at once if its time is 0 or earlier.
    playTime = 0;
    endTime = 0;
    if (stream)
        ReadPending();
    ShowDueFrames();
    // The sound starts only after the first frame is in the texture.
    if (sound)
        sound->Run();
    return CPTask::Start();
}

void CPAVIPlayer::Update() {
    if (sound)
        sound->Update();
    // Example without sound: three updates with a g_FrameTime of 0.02 bring `playTime` to 0.06.
    playTime = CurrentTime();
    if (!ShowDueFrames())
        Stop();
}

double CPAVIPlayer::CurrentTime() const {
    if (sound && sound->IsRunning())
        return sound->GetPosition();
    return playTime + g_FrameTime;
}

void CPAVIPlayer::Stop() {
    ReleaseVideo();
    CPTask::Stop();
}

bool CPAVIPlayer::ReadPending() {
    // False once the stream has no more frames, or when there is no stream. Either way the loop in
    // ShowDueFrames ends.
    hasPending = stream && stream->ReadFrame(pending, pendingTime);
    return hasPending;
}

bool CPAVIPlayer::ShowDueFrames() {
    // Several frames can be due in one update after a long frame. Each one overwrites the texture,
    // so only the last of them stays. For example, frames at 0.10, 0.13 and 0.16 with `playTime`
    // at 0.17 are all written in one call.
    while (hasPending && pendingTime <= playTime) {
        WriteFrame(pending);
        const double rate = stream->GetFrameRate();
        // The last shown frame keeps its time slot. Example: a 25-frames-per-second frame at 2.0
        // sets `endTime` to 2.04. A rate of 0 ends the play at the frame's own time.
        endTime = pendingTime + (rate > 0 ? 1.0 / rate : 0.0);
        ReadPending();
    }
    // The play continues while a frame is waiting, while the last frame's slot has not run out, or
    // while the sound still plays.
    return hasPending || playTime < endTime || (sound && sound->IsRunning());
}

void CPAVIPlayer::WriteFrame(const std::vector<uint32_t>& pixels) {
    D3DLOCKED_RECT locked;
    // Without a texture, because Play failed, the frame is dropped.
    if (!texture || FAILED(texture->LockRect(0, &locked, nullptr, 0)))
        return;
    // Rows are copied one at a time because the texture's pitch may exceed the frame's width.
    // Example: a 640-wide frame copies 2560 bytes per row into rows at least 4096 bytes apart.
    // `pixels` must hold width × height tightly packed values.
    const int width = sourceRect.right;
    auto* bytes = static_cast<uint8_t*>(locked.pBits);
    for (int y = 0; y < sourceRect.bottom; ++y) {
        const uint32_t* source = pixels.data() + static_cast<size_t>(y) * width;
        std::memcpy(bytes + static_cast<ptrdiff_t>(y) * locked.Pitch, source, static_cast<size_t>(width) * 4);
    }
    texture->UnlockRect(0);
}
