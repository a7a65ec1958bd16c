#pragma once

#include <memory>

class CPLensFlare;

// Holds the sun's lens flare the scripts switch on and shows it to the race
// level (the one g_Level publishes), which draws it through its
// LensFlareView. The level forgets the flare whenever it goes, replaced or
// released, so no level ever draws a deleted flare; the owner keeps no
// level, so a level deleted first leaves nothing behind.
//
// The script manager releases the flare with the models it keeps: an owner
// must outlive the manager that keeps it (the game's, ScriptLensFlare(),
// is never destroyed).
class LensFlareOwner {
public:
    LensFlareOwner();
    ~LensFlareOwner();
    LensFlareOwner(const LensFlareOwner&) = delete;
    LensFlareOwner& operator=(const LensFlareOwner&) = delete;

    // A new flare read from Data\Interface\lensflare2.int, shown by the
    // level, replaces the one held. Nothing changes without a level.
    void Show();
    // Deletes the flare held; the level showing it forgets it first.
    void Release();
    const CPLensFlare* Get() const { return flare.get(); }

private:
    // Asks the script manager, once for each of them, to release the flare
    // with its kept models.
    void KeepUntilScriptsEnd();

    std::unique_ptr<CPLensFlare> flare;
    bool kept = false;
};

// The owner of the flare the scripts show.
LensFlareOwner& ScriptLensFlare();
