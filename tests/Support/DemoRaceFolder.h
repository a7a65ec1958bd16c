#pragma once

#include "Support/TempGameRoot.h"

#include <filesystem>
#include <fstream>
#include <string>

// A game folder for a race of the demo game, the working directory while it
// lives: the built demo data (KV_BUILD_DATA), the bindings (KV_ACTIONS), a
// long race, the given config.cfg lines (none: the defaults), and the input: the intro skipped
// with Escape, Enter on the menu's Start at kEnterFrame, the autodriver on
// from frame 40. Run the game with "input.txt" as its input file.
class DemoRaceFolder {
public:
    // The Enter that starts the race goes down on this frame.
    static constexpr int kEnterFrame = 30;

    DemoRaceFolder(const std::string& name, const std::string& config)
        : previous(std::filesystem::current_path()), root(MakeFreshTempFolder(name + "-")) {
        std::filesystem::copy(KV_BUILD_DATA, root / "Data", std::filesystem::copy_options::recursive);
        std::filesystem::copy_file(KV_ACTIONS, root / "Actions.cfg");
        std::ofstream(root / "demo_test.lua") << "Demo.laps = 9 Demo.levelTime = 900\n";
        if (!config.empty())
            std::ofstream(root / "config.cfg") << config;
        std::ofstream(root / "input.txt") << "1 Esc down\n2 Esc up\n"
                                          << kEnterFrame << " Enter down\n"
                                          << kEnterFrame + 1 << " Enter up\n40 autodrive on\n";
        std::filesystem::current_path(root);
    }
    ~DemoRaceFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(root);
    }
    DemoRaceFolder(const DemoRaceFolder&) = delete;
    DemoRaceFolder& operator=(const DemoRaceFolder&) = delete;

private:
    std::filesystem::path previous;
    std::filesystem::path root;
};
