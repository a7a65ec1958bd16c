/*
 * Script functions for named sounds, sound and music volumes, music playback and the two video
 * players. Sounds are found by name through g_Audio, and FindSound returns null when there is no
 * audio. Volumes are clamped and stored in the global settings before being passed to the audio
 * system. Each video function checks its player through NoPlayer, which logs the first time a
 * player is missing.
 */
#include "Core/Log.h"
#include "Core/PSettings.h"
#include "Render/PAVIPlayer1.h"
#include "Script/ScriptCall.h"
#include "ScriptFunctions/ScriptFunctionTables.h"
#include "Sound/NAudio.h"
#include "Sound/NSoundCache.h"
#include "Sound/PMusic.h"

#include <algorithm>
#include <array>

namespace {

CPRefPtr<CNSound> FindSound(const std::string& name) {
    return g_Audio ? g_Audio->FindSound(name) : nullptr;
}

// An optional flag counts only when it is a boolean.
bool OptionalFlag(lua_State* L, int index) {
    // Only a real true counts: a 1 at index 5 leaves loop false.
    return lua_isboolean(L, index) && lua_toboolean(L, index);
}

// Volumes are kept within 0..1: the volume law is only defined there.
float Volume(const ScriptCall& call) {
    // For example, 1.5 becomes 1 and -0.2 becomes 0.
    return std::clamp(call.Float(1), 0.0f, 1.0f);
}

int PlaySpecialSound(lua_State* L) {
    PlayFromStart(FindSound(ScriptCall(L).StrictText(1)));
    return 0;
}

int PlaySpecialSound3D(lua_State* L) {
    ScriptCall call(L);
    const CPRefPtr<CNSound> sound = FindSound(call.StrictText(1));
    const D3DXVECTOR3 position(call.Float(2), call.Float(3), call.Float(4));
    const bool loop = OptionalFlag(L, 5);
    const bool keepPlaying = OptionalFlag(L, 6);
    // A sound that cannot be found reports true; otherwise the result is what PlayAt returns.
    call.PushBool(!sound || PlayAt(sound, position, loop, keepPlaying));
    return call.Results();
}

int StopSpecialSound(lua_State* L) {
    if (const CPRefPtr<CNSound> sound = FindSound(ScriptCall(L).StrictText(1)))
        sound->Stop();
    return 0;
}

int IsSpecialSoundPlaying(lua_State* L) {
    ScriptCall call(L);
    const CPRefPtr<CNSound> sound = FindSound(call.StrictText(1));
    call.PushBool(sound && sound->IsPlaying());
    return call.Results();
}

// The velocity counts only when all three of its numbers are given.
int UpdateSoundPosition(lua_State* L) {
    const ScriptCall call(L);
    const CPRefPtr<CNSound> sound = FindSound(call.LooseText(1));
    // lua_isnumber also accepts numeric strings. If only arguments 5 and 6 are given, the velocity
    // stays zero.
    const bool moving = lua_isnumber(L, 5) && lua_isnumber(L, 6) && lua_isnumber(L, 7);
    const D3DXVECTOR3 velocity =
        moving ? D3DXVECTOR3(call.Float(5), call.Float(6), call.Float(7)) : D3DXVECTOR3(0, 0, 0);
    SetSoundPosition(sound, D3DXVECTOR3(call.Float(2), call.Float(3), call.Float(4)), velocity);
    return 0;
}

int StopSounds(lua_State*) {
    StopAllSounds();
    return 0;
}

int GetSoundVolume(lua_State* L) {
    ScriptCall call(L);
    call.PushNumber(g_SoundVolume);
    return call.Results();
}

int SetSoundVolume(lua_State* L) {
    // The clamped value is stored even without audio, so GetSoundVolume returns it later.
    g_SoundVolume = Volume(ScriptCall(L));
    if (g_Audio)
        g_Audio->SetSoundVolume(g_SoundVolume);
    return 0;
}

int GetMusicVolume(lua_State* L) {
    ScriptCall call(L);
    call.PushNumber(g_MusicVolume);
    return call.Results();
}

int SetMusicVolume(lua_State* L) {
    g_MusicVolume = Volume(ScriptCall(L));
    if (g_Audio)
        g_Audio->SetMusicVolume(g_MusicVolume);
    return 0;
}

int PlayMusicNoLoop(lua_State* L) {
    const std::string name = ScriptCall(L).LooseText(1);
    if (g_Music) {
        // Play receives false as its second argument, and Start is called after it.
        g_Music->Play(name, false);
        g_Music->Start();
    }
    return 0;
}

int StopPlayingMusic(lua_State*) {
    if (g_Music)
        g_Music->Stop();
    return 0;
}

int GetMusicName(lua_State* L) {
    ScriptCall call(L);
    call.PushText(g_Music ? g_Music->GetFileName() : std::string());
    return call.Results();
}

// True (reported once per run) when there is no player.
bool NoPlayer(const CPAVIPlayer* player) {
    // One flag is shared by both players: once either player is reported missing, no later miss
    // logs.
    static bool reported = false;
    if (player)
        return false;
    if (!reported)
        GetLog().Print(0, "There is no video player: the scripts' videos are not shown\n");
    reported = true;
    return true;
}

void PlayFirstVideo(lua_State* L, bool noSound) {
    const ScriptCall call(L);
    const std::string name = call.LooseText(1);
    if (NoPlayer(g_AVIPlayer))
        return;
    g_AVIPlayer->Play(name, noSound);
    // Argument 2 chooses how the video runs as a task, while PlayVideo1 always passes true.
    g_AVIPlayer->RunAsTask(call.Bool(2));
}

int PlayVideo(lua_State* L) {
    PlayFirstVideo(L, false);
    return 0;
}

int PlayVideoNoSound(lua_State* L) {
    PlayFirstVideo(L, true);
    return 0;
}

int PlayVideo1(lua_State* L) {
    const std::string name = ScriptCall(L).StrictText(1);
    if (NoPlayer(g_AVIPlayer1))
        return 0;
    g_AVIPlayer1->Play(name);
    g_AVIPlayer1->RunAsTask(true);
    return 0;
}

void StopPlayer(CPAVIPlayer* player) {
    // The player is checked before its running field is read; Stop is called only on a player that
    // is running.
    if (!NoPlayer(player) && player->running)
        player->Stop();
}

int StopVideo(lua_State*) {
    StopPlayer(g_AVIPlayer);
    return 0;
}

int StopVideo1(lua_State*) {
    StopPlayer(g_AVIPlayer1);
    return 0;
}

constexpr std::array kSoundFunctions = std::to_array<ScriptFunction>({
    {"PlaySpecialSound", PlaySpecialSound},
    {"PlaySpecialSound3D", PlaySpecialSound3D, "b"},
    {"StopSpecialSound", StopSpecialSound},
    {"IsSpecialSoundPlaying", IsSpecialSoundPlaying, "b"},
    {"UpdateSoundPosition", UpdateSoundPosition},
    {"StopSounds", StopSounds},
    {"GetSoundVolume", GetSoundVolume, "n"},
    {"SetSoundVolume", SetSoundVolume},
    {"GetMusicVolume", GetMusicVolume, "n"},
    {"SetMusicVolume", SetMusicVolume},
    {"PlayMusicNoLoop", PlayMusicNoLoop},
    {"StopPlayingMusic", StopPlayingMusic},
    {"GetMusicName", GetMusicName, "s"},
    {"PlayVideo", PlayVideo},
    {"PlayVideoNoSound", PlayVideoNoSound},
    {"PlayVideo1", PlayVideo1},
    {"StopVideo", StopVideo},
    {"StopVideo1", StopVideo1},
});

} // namespace

ScriptFunctionTable SoundFunctions() {
    return kSoundFunctions;
}
