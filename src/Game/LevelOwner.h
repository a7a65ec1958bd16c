#pragma once

#include "Game/RaceStandings.h"

#include <memory>
#include <string>

class CPLevel;

// Holds the race level and publishes it in g_Level while it lives: the one
// place a level is made, loaded, started, stopped and deleted.
class LevelOwner {
public:
    LevelOwner();
    // The level held goes as it is, started or not.
    ~LevelOwner();
    LevelOwner(const LevelOwner&) = delete;
    LevelOwner& operator=(const LevelOwner&) = delete;

    // A new, empty level, published; the one held before goes as it is.
    CPLevel& Create();
    // A new level loading the name. One still held is stopped and deleted
    // first (its tasks would stay in the kernel). A level that fails to load
    // is deleted: it has no track or cars to race. True when it loaded.
    bool Init(const std::string& name, bool single, bool time);
    void Start();
    // The particles go with the race.
    void Stop();
    // A started level is stopped first.
    void Delete();
    CPLevel* Get() const { return level.get(); }
    // The standings of the level held; without one, those the last level
    // left when it went (fresh ones before the first), so that the results
    // shown after a race still read its laps.
    RaceStandings& Standings();

    // The level the command line asks the game to race, empty for none: the
    // main script starts it as its menu starts a race. False, with the
    // reason logged and no level asked for, when its file cannot be read.
    bool Request(const std::string& name);
    const std::string& Requested() const { return requested; }

private:
    void Destroy();

    std::unique_ptr<CPLevel> level;
    std::string requested;
    RaceStandings lastStandings;
};

// The owner of the game's level, which the scripts drive.
LevelOwner& GameLevel();
