/*
 * Drives DirectSound: it opens the device in exclusive mode, sets the primary buffer's format from
 * the sound settings, takes the 3D listener and keeps a name-to-sound table read from Sounds.dat.
 * Init runs these steps in order, stops at the first failure and loads the table only when all
 * succeed. A listener change reads all parameters, alters some and writes them all back at once.
 * Release frees the listener, the sound cache and the device, and the destructor also deletes
 * every sound in the table.
 */
#include "Sound/NAudio.h"

#include "Core/CallRecorder.h"
#include "Core/Log.h"
#include "Core/PFileReader.h"
#include "Core/PLineReader.h"
#include "Core/PSettings.h"
#include "Core/PTokenizer.h"
#include "Core/StringFunctions.h"
#include "Sound/NSoundCache.h"
#include "Sound/PMusic.h"

#include <cstdio>
#include <vector>

// Each constructor sets this; the destructor clears it only while it still points to that object.
CNAudio* g_Audio = nullptr;

namespace {

constexpr const char* kModule = "Sound\\NAudio";

std::string VectorText(const D3DXVECTOR3& v) {
    char text[64];
    std::snprintf(text, sizeof(text), "(%g, %g, %g)", v.x, v.y, v.z);
    return text;
}

// Reports a failed step; true when it succeeded.
bool Succeeded(int line, HRESULT hr) {
    if (FAILED(hr))
        ReportPlatformError(kModule, line, hr);
    return SUCCEEDED(hr);
}

} // namespace

CNAudio::CNAudio() {
    g_Audio = this;
    RecordCall("CNAudio()");
}

CNAudio::~CNAudio() {
    RecordCall("~CNAudio()");
    Release();
    std::vector<CNSound*> owned;
    // The pointers are gathered and the table is cleared before any delete, so no entry still
    // refers to a sound being deleted.
    for (const auto& [name, sound] : sounds)
        owned.push_back(sound.Get());
    sounds.clear();
    for (CNSound* sound : owned)
        delete sound;
    if (g_Audio == this)
        g_Audio = nullptr;
}

HRESULT CNAudio::Init(HWND hWnd) {
    RecordCall(hWnd ? "CNAudio::Init window" : "CNAudio::Init no window");
    // The volumes are applied from the stored settings before the device opens.
    SetMasterSoundVolume(g_SoundVolume);
    if (g_Music)
        g_Music->SetVolume(g_MusicVolume);
    window = hWnd;
    if (FAILED(OpenDevice()) || FAILED(SetPrimaryFormat()) || FAILED(OpenListener()))
        return E_FAIL;
    // The cached parameters start from the listener's current values.
    listener->GetAllParameters(&listenerParameters);
    LoadSoundTable();
    return S_OK;
}

HRESULT CNAudio::OpenDevice() {
    const HRESULT hr = DirectSoundCreate8(&device);
    // A missing driver gets a plain log line instead of a platform error report.
    if (hr == DSERR_NODRIVER) {
        GetLog().Print(0, "No sound device could be opened: the game runs without sound\n");
        return E_FAIL;
    }
    if (!Succeeded(__LINE__, hr))
        return E_FAIL;
    if (!Succeeded(__LINE__, device->SetCooperativeLevel(window, DSSCL_EXCLUSIVE)))
        return E_FAIL;
    // The cache exists only once the device is set up; LoadSound fails before that.
    soundCache = new CNSoundCache(device);
    return S_OK;
}

HRESULT CNAudio::SetPrimaryFormat() {
    DSBUFFERDESC description;
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer8* primary = nullptr;
    if (!Succeeded(__LINE__, device->CreateSoundBuffer(&description, &primary)))
        return E_FAIL;
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(g_SoundChannels);
    format.nSamplesPerSec = static_cast<DWORD>(g_SoundFrequency);
    format.wBitsPerSample = static_cast<WORD>(g_SoundBits);
    // Example: 2 channels of 16 bits give block align 4, and at 44100 Hz that makes 176400 bytes
    // per second.
    format.nBlockAlign = static_cast<WORD>(format.nChannels * (format.wBitsPerSample / 8));
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    const HRESULT hr = primary->SetFormat(&format);
    // The buffer is released whether SetFormat failed or not.
    primary->Release();
    return Succeeded(__LINE__, hr) ? S_OK : E_FAIL;
}

HRESULT CNAudio::OpenListener() {
    DSBUFFERDESC description;
    // A second primary buffer, this one with 3D control, is opened to get the listener.
    description.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRL3D;
    IDirectSoundBuffer8* primary = nullptr;
    if (!Succeeded(__LINE__, device->CreateSoundBuffer(&description, &primary)))
        return E_FAIL;
    const HRESULT hr = primary->GetListener(&listener);
    primary->Release();
    return Succeeded(__LINE__, hr) ? S_OK : E_FAIL;
}

// Every line "name;file;mode" loads its own new sound; mode "3d" (any
// letter case) makes it a 3D sound. A later line of the same name replaces
// the sound of an earlier one.
void CNAudio::LoadSoundTable() {
    CPFileReader reader("Data\\Sounds\\Sounds.dat", false);
    if (FAILED(reader.Load())) {
        GetLog().Print(
            0, "Data\\Sounds\\Sounds.dat could not be read (missing or cut short): no named sounds\n");
        return;
    }
    CPLineReader lines(reader.GetText());
    std::string line;
    while (lines.ReadLine(line)) {
        CPTokenizer tokens(line, ";", true);
        std::string name, file, mode;
        tokens.NextToken(name);
        tokens.NextToken(file);
        tokens.NextToken(mode);
        ToLowerString(mode);
        CPRefPtr<CNSound> sound;
        LoadSound(sound, file, mode == "3d", true);
        SetSound(name, sound.Get());
    }
}

void CNAudio::SetSound(const std::string& name, CNSound* sound) {
    // Indexing enters a name that is not yet present. The sound being replaced is deleted after
    // the entry takes the new one.
    CPRefPtr<CNSound>& entry = sounds[name];
    CNSound* replaced = entry.Get();
    entry = sound;
    delete replaced;
}

HRESULT CNAudio::LoadSound(CPRefPtr<CNSound>& out, const std::string& file, bool is3D, bool force) {
    if (!soundCache) {
        out = nullptr;
        return E_FAIL;
    }
    return soundCache->GetOrLoad(out, file, is3D, force);
}

CPRefPtr<CNSound> CNAudio::FindSound(const std::string& name) {
    // An unknown name gets an empty entry, so the result is empty.
    return sounds[name];
}

void CNAudio::SetListenerPosition(const D3DXVECTOR3& position, const D3DXVECTOR3& velocity) {
    RecordCall("CNAudio::SetListenerPosition " + VectorText(position) + " " + VectorText(velocity));
    ChangeListener([&](DS3DLISTENER& parameters) {
        parameters.vPosition = position;
        parameters.vVelocity = velocity;
    });
}

void CNAudio::SetListenerOrientation(const D3DXVECTOR3& front, const D3DXVECTOR3& top) {
    RecordCall("CNAudio::SetListenerOrientation " + VectorText(front) + " " + VectorText(top));
    ChangeListener([&](DS3DLISTENER& parameters) {
        parameters.vOrientFront = front;
        parameters.vOrientTop = top;
    });
}

void CNAudio::ChangeListener(const std::function<void(DS3DLISTENER&)>& change) {
    // Without a listener, before Init, after a failed Init or after Release, nothing changes.
    if (!listener)
        return;
    // Current values are read first, so fields the change leaves alone keep their live values. A
    // failed write is only reported.
    listener->GetAllParameters(&listenerParameters);
    change(listenerParameters);
    Succeeded(__LINE__, listener->SetAllParameters(&listenerParameters, DS3D_IMMEDIATE));
}

void CNAudio::SetSoundDistances(const CPRefPtr<CNSound>& sound, float minimum, float maximum) {
    // An empty sound is ignored.
    if (!sound)
        return;
    sound->Change3DParameters([&](DS3DBUFFER& parameters) {
        parameters.flMinDistance = minimum;
        parameters.flMaxDistance = maximum;
    });
}

void CNAudio::SetSoundVolume(float volume) {
    // Init applies this stored setting later.
    g_SoundVolume = volume;
    SetMasterSoundVolume(volume);
}

void CNAudio::SetMusicVolume(float volume) {
    g_MusicVolume = volume;
    if (g_Music)
        g_Music->SetVolume(volume);
}

void CNAudio::Release() {
    // The listener and the cache go before the device they came from. soundCache is set to null so
    // that a later LoadSound returns E_FAIL.
    PlatReleaseAndClear(listener);
    delete soundCache;
    soundCache = nullptr;
    PlatReleaseAndClear(device);
}
