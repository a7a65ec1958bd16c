/*
 * Runs a race's rules from frame to frame. Start sets the countdown and the current sequence
 * checkpoint, AdvanceClocks and CheckCountdown run the clocks, and UpdateRefillPads and
 * UpdateCheckpoints act on where the cars stand. JudgePlaces or a run-out countdown end the race
 * through EndRace, which keeps only the first end and sends its messages to the scripts. The
 * checkpoints, pads and marker are held by reference until Release drops them.
 */
#include "Game/RaceRules.h"

#include "Game/CheckpointMarker.h"
#include "Game/PGameData.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Platform/Win32Time.h"
#include "Script/PScriptManager.h"
#include "Script/ScriptProtocol.h"
#include "Sound/NAudio.h"
#include "Sound/NSound.h"

#include <algorithm>
#include <cstdio>

namespace {

// Seconds that must pass after the pad sound plays before it can play again.
constexpr float kPadSoundCoolDown = 2.0f;
// Seconds on the countdown when a race starts: ten minutes.
constexpr float kRaceLength = 600.0f;

void SendToInterface(const std::string& command, const std::string& params) {
    SendScriptCommand(kGameInterfaceScript, command, params);
}

// A car without a physics car gets no nitro.
void FillNitro(CPPlayer& car) {
    if (CPCar* physics = car.GetCar())
        physics->FillNitro();
}

// The race message of an end that tells the player a result; null for
// an end without one.
const char* EndMessage(RaceEnd::Reason reason) {
    using enum RaceEnd::Reason;
    switch (reason) {
    case kFinished:
    case kNewBestLap:
        return "finish!";
    case kPlacedBehind:
    case kBestLapKept:
        return "lost!";
    case kRivalsHome:
        return "rivals_home!";
    case kWrecked:
        return "proigrish!";
    case kRunning:
    case kFirstWithoutResult:
    case kTimeUp:
        break;
    }
    return nullptr;
}

// Indexed by the end's place, which JudgePlaces takes from the three finishers, so 0 to 2.
constexpr const char* kPlaceNames[] = {"1st", "2nd", "3rd"};

} // namespace

RaceRules::RaceRules() {
    // The mark is set here so the first AdvanceClocks measures from construction.
    clock.mark = timeGetTime();
}

RaceRules::~RaceRules() = default;

void RaceRules::Reset() {
    raceTime = 0;
}

void RaceRules::Start() {
    placeToFinish = 0;
    end = RaceEnd();
    // The lowest number in the sequence, or end when the sequence is empty.
    currentCheckpoint = checkpointSequence.begin();
    countdown = kRaceLength;
}

void RaceRules::SetLevelTime(float seconds) {
    if (g_GameData)
        countdown = seconds * g_GameData->coefficients[3];
}

void RaceRules::ResetRealClock() {
    clock.mark = timeGetTime();
}

void RaceRules::AddCheckpoint(const CPRefPtr<CPGameObject>& object, float allowance) {
    checkpoints.emplace_back(object, allowance);
}

void RaceRules::ResetCheckpointClock() {
    clock.lastAllowance = 0;
    lastCheckpoint = -1;
    checkpointsPassed = 0;
}

void RaceRules::AddSequenceCheckpoint(int number, const CPRefPtr<CPGameObject>& object) {
    checkpointSequence[number] = object;
}

CPGameObject* RaceRules::SequenceCheckpoint(int number) const {
    const auto found = checkpointSequence.find(number);
    return found == checkpointSequence.end() ? nullptr : found->second.Get();
}

void RaceRules::ShowCurrentCheckpoint() {
    // Past the last checkpoint or with no sequence, nothing is shown and the marker's target
    // becomes null.
    if (currentCheckpoint == checkpointSequence.end()) {
        shownCheckpoint = nullptr;
    } else {
        shownCheckpoint = currentCheckpoint->second;
        shownCheckpoint->SetVisible(true);
        SendCategoryCommand(kMainCategory, "say_show", "");
    }
    if (checkpointMarker)
        checkpointMarker->SetTarget(shownCheckpoint);
}

void RaceRules::MoveShownCheckpoint(float x, float y) {
    if (!shownCheckpoint)
        return;
    shownCheckpoint->SetPosition({x, y, 0});
    shownCheckpoint->UpdateHierarchy();
}

void RaceRules::SetCheckpointMarker(const CPRefPtr<CheckpointMarker>& marker) {
    checkpointMarker = marker;
}

void RaceRules::AddRefillPad(const CPRefPtr<CPGameObject>& pad) {
    refillPads.push_back(pad);
}

void RaceRules::JudgePlaces(const RaceStandings::Finishers& places) {
    using enum RaceEnd::Reason;
    const auto player = std::find(places.begin(), places.end(), RaceStandings::kPlayer);
    if (player != places.end()) {
        // The player's index among the finishers is its place. With placeToFinish 1, places 0 and
        // 1 finish and 2 is behind; with -1, place 0 has no result and 1 or 2 are behind.
        const int place = static_cast<int>(player - places.begin());
        // Without a place to finish, first place ends the race with no
        // result.
        const RaceEnd::Reason reason = place <= placeToFinish ? kFinished
                                       : place == 0           ? kFirstWithoutResult
                                                              : kPlacedBehind;
        EndRace({reason, place});
    } else if (std::find(places.begin(), places.end(), -1) == places.end()) {
        // Three computer cars finished first: the message says why rather
        // than just that the player lost.
        EndRace({kRivalsHome});
    }
}

void RaceRules::EndRace(const RaceEnd& reached) {
    // Any later end, from judging or the countdown, changes nothing.
    if (IsRaceOver())
        return;
    end = reached;
    // Ends without a place keep -1 and send no place; kFirstWithoutResult still sends its place,
    // though EndMessage gives it no message.
    if (end.place >= 0)
        SendToInterface("place", kPlaceNames[end.place]);
    // A run-out clock has no race message, so it tells the main scripts instead; the countdown is
    // set to exactly 0.
    if (end.reason == RaceEnd::Reason::kTimeUp) {
        countdown = 0;
        SendCategoryCommand(kMainCategory, "level_failed", "");
    } else if (const char* message = EndMessage(end.reason)) {
        SendToInterface(kShowMessageCommand, message);
        SendScriptCommand(kJeepScript, kGameOverCommand, "");
    }
}

float RaceRules::AdvanceClocks(float dt) {
    raceTime += dt;
    countdown -= dt;
    const uint32_t now = timeGetTime();
    // The unsigned difference stays right when the millisecond counter wraps: a mark of 0xFFFFFF00
    // and a now of 0x100 give 0x200, 0.512 seconds.
    const float real = static_cast<float>(now - clock.mark) * 0.001f;
    // The mark moves on, so each call returns the seconds since the call before.
    clock.mark = now;
    return real;
}

void RaceRules::CheckCountdown() {
    // Strictly below zero: a countdown of exactly 0 does not end the race.
    if (countdown < 0)
        EndRace({RaceEnd::Reason::kTimeUp});
}

void RaceRules::UpdateRefillPads(float dt, CPPlayer* player, const std::list<CPRefPtr<CPPlayer>>& cars) {
    // Clamped at 0 because RefillAt plays the sound only when the cooldown equals 0 exactly.
    clock.padSoundCooldown = std::max(0.0f, clock.padSoundCooldown - dt);
    for (const CPRefPtr<CPGameObject>& pad : refillPads)
        RefillAt(pad->partsBounds, player, cars);
}

void RaceRules::RefillAt(const AxisAlignedBox& pad, CPPlayer* player,
                         const std::list<CPRefPtr<CPPlayer>>& cars) {
    // The player's nitro is filled whenever it stands in the pad; the sound plays only if the
    // reserve was not full and the cooldown has run out.
    if (player && pad.Contains(player->GetPosition())) {
        const CPCar* physics = player->GetCar();
        if (physics && physics->Nitro().Reserve() != CarNitro::kFull && clock.padSoundCooldown == 0) {
            // Without audio or the "fast" sound, the cooldown is still set.
            if (CPRefPtr<CNSound> sound = g_Audio ? g_Audio->FindSound("fast") : CPRefPtr<CNSound>()) {
                // A sound still playing is stopped and rewound so it plays again from its start.
                if (sound->IsPlaying()) {
                    sound->Stop();
                    sound->Rewind();
                }
                sound->Play(0, 0);
            }
            clock.padSoundCooldown = kPadSoundCoolDown;
        }
        FillNitro(*player);
    }
    // The computer cars on the pad are refilled without a sound.
    for (const CPRefPtr<CPPlayer>& car : cars) {
        if (pad.Contains(car->GetPosition()))
            FillNitro(*car);
    }
}

void RaceRules::UpdateCheckpoints(const CPPlayer& player, bool againstRace, int playerLap) {
    if (IsRaceOver() || againstRace)
        return;
    // The index is the checkpoint's place in the list; comparing it with lastCheckpoint stops a
    // player who stays in one box from counting it each frame.
    int index = 0;
    for (const auto& [object, allowance] : checkpoints) {
        if (object->partsBounds.Contains(player.GetPosition()) && index != lastCheckpoint) {
            ReachCheckpoint(index, allowance, playerLap);
            // Only the first checkpoint found counts in a frame.
            return;
        }
        ++index;
    }
}

void RaceRules::ReachCheckpoint(int index, float allowance, int playerLap) {
    ++checkpointsPassed;
    // A kept allowance of 12.37 becomes 123 tenths, so the bonus is 12.3 seconds.
    const float left = static_cast<float>(static_cast<int>(clock.lastAllowance * 10)) * 0.1f;
    // The bonus is the allowance of the checkpoint reached before, in whole
    // tenths of a second (nothing counts it down): the level's clock gains
    // it, and the display hears how many seconds.
    if (clock.lastAllowance > 0 && g_GameData) {
        countdown += left;
        char bonus[256];
        // The display gets "time," then the bonus text, then the seconds in %f form, such as
        // 12.300000.
        std::snprintf(bonus, sizeof(bonus), "time,%s,%f", g_GameData->GetText("bonus_time").c_str(), left);
        SendToInterface("bonus_points", bonus);
    }
    clock.lastAllowance = allowance;
    const int count = static_cast<int>(checkpoints.size());
    // The third lap's closing checkpoint is not announced.
    const bool lastOfThirdLap = playerLap == 3 && checkpointsPassed == count + 1;
    if (!lastOfThirdLap)
        SendToInterface("checkpoint", lastCheckpoint != -1 ? "checkpoint!,1" : "checkpoint!,0");
    lastCheckpoint = index;
    if (checkpointsPassed > count)
        checkpointsPassed = 1;
}

void RaceRules::Stop() {
    // The checkpoints, pads and sequence stay until Release.
    checkpointMarker = nullptr;
}

void RaceRules::Release() {
    checkpoints.clear();
    refillPads.clear();
    checkpointMarker = nullptr;
    shownCheckpoint = nullptr;
    // Moved to end before the clear, since clearing the map invalidates iterators to its elements
    // but leaves its end valid.
    currentCheckpoint = checkpointSequence.end();
    checkpointSequence.clear();
}
