/*
 * Writes the --trace text file. Open creates it, Listen routes every sent script command into
 * AddCommand, AddCarPositions appends positions and the camera matrix, and Close flushes and
 * reports. Every line passes through WriteLine, which writes nothing before a successful Open or
 * after Close, and each line starts with g_FrameCounter.
 */
#include "Application/CommandTrace.h"

#include "Core/Log.h"
#include "Core/PGlobalTimer.h"
#include "Game/PLevel.h"
#include "Game/Vehicles/PPlayer.h"
#include "Render/PPerspectiveCamera.h"
#include "Script/PScriptManager.h"

#include <cstdio>

CommandTrace::CommandTrace(std::string traceFile) : fileName(std::move(traceFile)) {}

bool CommandTrace::Open() {
    file = PlatCreateLogFile(fileName);
    if (!file) {
        GetLog().Print(0, "The trace %s could not be created\n", fileName.c_str());
        return false;
    }
    // Each line reaches the file at once: a run that is killed keeps them.
    std::setvbuf(file.get(), nullptr, _IOLBF, 0);
    return true;
}

void CommandTrace::Listen() {
    // The observer captures this, so the trace must stay alive while the script manager can still
    // call it; with no script manager, no commands are traced.
    if (g_ScriptManager)
        g_ScriptManager->SetCommandObserver(
            [this](const std::string& target, const std::string& command, const std::string& params,
                   bool queued) { AddCommand(target, command, params, queued); });
}

void CommandTrace::AddCommand(const std::string& target, const std::string& command,
                              const std::string& params, bool queued) {
    // Example: at frame 120, target "menu", command "show", params "main", queued, this writes 120
    // menu show "main".
    WriteLine(std::to_string(g_FrameCounter) + " " + target + " " + command + " \"" + params + "\"" +
              (queued ? "\n" : " dropped\n"));
}

void CommandTrace::AddCarPositions() {
    if (!g_Level)
        return;
    if (const CPPlayer* player = g_Level->Player()) {
        const D3DXVECTOR3& at = player->GetPosition();
        AddPosition("player", at.x, at.y, at.z);
        WriteLine(std::to_string(g_FrameCounter) + " flags player " + std::to_string(player->GetFlags()) +
                  "\n");
    }
    int index = 0;
    // The player is skipped here and index counts only the others, so the first computer car is
    // car1 wherever the player stands in Cars.
    for (const CPRefPtr<CPPlayer>& car : g_Level->Cars()) {
        if (car.Get() == g_Level->Player())
            continue;
        const D3DXVECTOR3& at = car->GetPosition();
        AddPosition("car" + std::to_string(++index), at.x, at.y, at.z);
    }
    if (const CPGameObject* ghost = g_Level->Trial().Ghost()) {
        const D3DXVECTOR3& at = ghost->GetPosition();
        AddPosition("ghost", at.x, at.y, at.z);
    }
    AddView();
}

void CommandTrace::AddView() {
    if (!g_MainCamera)
        return;
    std::string line = std::to_string(g_FrameCounter) + " view";
    char number[32];
    for (const auto& row : g_MainCamera->viewProjection.m) {
        for (const float value : row) {
            std::snprintf(number, sizeof(number), " %a", static_cast<double>(value));
            line += number;
        }
    }
    WriteLine(line + "\n");
}

void CommandTrace::AddPosition(const std::string& name, float x, float y, float z) {
    // A float printed with %a takes at most 16 characters.
    char numbers[64];
    std::snprintf(numbers, sizeof(numbers), "%a %a %a", static_cast<double>(x), static_cast<double>(y),
                  static_cast<double>(z));
    WriteLine(std::to_string(g_FrameCounter) + " position " + name + " " + numbers + "\n");
}

// A failed write leaves the stream's error flag set, which Close reports.
void CommandTrace::WriteLine(const std::string& line) {
    if (file)
        std::fwrite(line.data(), 1, line.size(), file.get());
}

bool CommandTrace::Close() {
    if (!file)
        return false;
    // Flushing first pushes out buffered lines, so a failed flush and any earlier failed fwrite
    // both make written false.
    const bool written = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    // release hands the stream to fclose so the PlatFile does not close it again; file is then
    // empty, so later writes are skipped and a second Close returns false.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed)
        GetLog().Print(0, "The trace %s could not be written whole\n", fileName.c_str());
    return written && closed;
}
