/*
 * Fills in the HUD page through named windows and texts. Each routine first hides a whole set of
 * windows, then shows the ones picked by the car's info and the player's state. It writes numbers
 * as zero-padded text and lights rows of lamps in proportion to a level. ShowWeapons and ShowClock
 * end by rebuilding the page mesh, because UpdateBuffers skips hidden windows. ShowEquipment and
 * ShowScore leave that rebuild to a later call.
 */
#include "Interface/HudDisplay.h"

#include "Interface/PInterface.h"
#include "Script/ScriptCall.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kAmmunitionLamps = 17;
constexpr int kTemperatureLamps = 12;
constexpr int kSlots = 3;

// ShowEquipment hides every icon in this list before showing the car's, so an icon missing from
// the list keeps whatever visibility it had.
constexpr std::array kEquipmentIcons = {
    "krest",    "steel",     "steelfibre",   "titan",         "energy",       "engine1",
    "engine2",  "engine3",   "analyzer",     "repair",        "laser",        "bullets",
    "firerate", "damage",    "regeneration", "analyzer2",     "repair2",      "laser2",
    "bullets2", "firerate2", "damage2",      "regeneration2", "noequipment1", "noequipment2",
};

// Each weapon has a plain window and an "_off" window. HideWeaponElements hides both. ShowSlots
// shows the plain one for the current slot and "_off" for the others.
constexpr std::array kWeaponIcons = {
    "lgun",  "lgun2x",    "gauss",       "shotgun", "mgun",        "mgun2x",
    "hmgun", "rlauncher", "ssrlauncher", "plasma",  "firethrower", "autoshotgun",
};

// All of these are hidden at the start of each ShowWeapons pass. ShowSupers, ShowSlots and
// ShowMines then show the ones that apply.
constexpr std::array kIndicators = {
    "contact", "emcontact", "timer",    "nocontact", "emnocontact", "cassette", "no_mina", "mines",  "slot1",
    "slot2",   "slot3",     "nosuper1", "nosuper2",  "nosuper3",    "super1",   "super2",  "super3",
};

std::string Numbered(const char* stem, int number) {
    return stem + std::to_string(number);
}

// Lamps 1..n of the stem shown, the rest up to count hidden.
void ShowLamps(CPInterface& page, const char* stem, int lit, int count) {
    // For example, lit 3 of 17 shows "bullet1".."bullet3" and hides "bullet4".."bullet17".
    for (int i = 1; i <= count; ++i)
        page.ShowWindow(Numbered(stem, i), i <= lit);
}

void HideWeaponElements(CPInterface& page) {
    for (const char* icon : kWeaponIcons) {
        page.ShowWindow(icon, false);
        page.ShowWindow(std::string(icon) + "_off", false);
    }
    for (const char* indicator : kIndicators)
        page.ShowWindow(indicator, false);
}

void ShowSupers(CPInterface& page, int count) {
    for (int i = 1; i <= kSlots; ++i)
        page.ShowWindow(Numbered(i > count ? "nosuper" : "super", i), true);
}

// A window moved onto another one's place and shown.
void ShowAt(CPInterface& page, const std::string& window, const std::string& place) {
    float x = 0;
    float y = 0;
    // If the place window is missing, x and y stay 0, so the window moves to the origin.
    page.GetWindowPosition(place, x, y);
    page.SetWindowPosition(window, x, y);
    page.ShowWindow(window, true);
}

void ShowSlots(CPInterface& page, const CarInfo& car, int currentSlot) {
    const std::array<const std::string*, kSlots> weapons = {&car.weapon1, &car.weapon2, &car.weapon3};
    for (int k = 0; k < kSlots; ++k) {
        const std::string frame = Numbered("slot", k + 1);
        const std::string& weapon = *weapons[static_cast<std::size_t>(k)];
        // An empty slot shows only its frame "slotN". A filled slot instead shows the weapon's
        // icon moved onto the frame's position, and the frame stays hidden. currentSlot is
        // zero-based: with 1, weapon2 shows plain and the others show "_off".
        if (weapon.empty())
            page.ShowWindow(frame, true);
        else
            ShowAt(page, k == currentSlot ? weapon : weapon + "_off", frame);
    }
}

void ShowMines(CPInterface& page, const PlayerDisplay& player) {
    // The mine icon takes the place of "no_mina", which stays hidden whenever mines are present.
    if (!player.hasMines) {
        page.ShowWindow("no_mina", true);
        page.SetPageText("mines", "00");
        return;
    }
    page.ShowWindow("mines", true);
    page.SetPageText("mines", ZeroPadded(player.mineCount, 2));
    ShowAt(page, player.mineIcon, "no_mina");
    page.ShowWindow("mines", true);
}

} // namespace

std::string ZeroPadded(double value, int width) {
    std::array<char, 32> text{};
    // The value is truncated before formatting: 42.9 at width 3 gives "042", and -5 gives "-05".
    std::snprintf(text.data(), text.size(), "%0*d", width, TruncateToInt(value));
    return text.data();
}

int LitLamps(float level, int count) {
    // Level 0.5 over 17 lamps gives floor(9.0) = 9 lamps; level 0.47 gives floor(8.49) = 8.
    const float lamps = std::floor(level * static_cast<float>(count) + 0.5f);
    // The negated test also sends NaN to zero lamps.
    if (!(lamps > 0))
        return 0;
    // A level above 1 lights every lamp and never more.
    return lamps >= static_cast<float>(count) ? count : static_cast<int>(lamps);
}

std::string ClockText(float seconds) {
    // A clock that has run out shows zero, never a negative time.
    if (!(seconds > 0))
        seconds = 0;
    // For example, 125.5 seconds gives 2 minutes with 5.5 seconds left, truncated to "02:05".
    const int minutes = TruncateToInt(seconds * 0.016666668f);
    const int rest = TruncateToInt(seconds - 60.0f * static_cast<float>(minutes));
    return ZeroPadded(minutes, 2) + ":" + ZeroPadded(rest, 2);
}

void ShowEquipment(CPInterface& page, const CarInfo& car) {
    for (const char* icon : kEquipmentIcons)
        page.ShowWindow(icon, false);
    // No armour shows the "krest" icon, while no engine shows nothing at all.
    page.ShowWindow(car.armor.empty() ? std::string("krest") : car.armor, true);
    if (!car.engine.empty())
        page.ShowWindow(car.engine, true);
    page.ShowWindow(car.equipment1.empty() ? std::string("noequipment1") : car.equipment1, true);
    // The second slot's icons carry a "2" suffix, so equipment2 "laser" shows "laser2".
    page.ShowWindow(car.equipment2.empty() ? std::string("noequipment2") : car.equipment2 + "2", true);
}

void ShowWeapons(CPInterface& page, const CarInfo& car, const PlayerDisplay& player) {
    HideWeaponElements(page);
    ShowSupers(page, car.superWeaponCount);
    page.SetPageText("life", ZeroPadded(player.life, 3));
    ShowSlots(page, car, player.currentSlot);
    ShowMines(page, player);
    ShowLamps(page, "bullet", LitLamps(player.ammunitionFraction, kAmmunitionLamps), kAmmunitionLamps);
    // An empty cursor name keeps whatever cursor the page already shows.
    if (!player.ammunitionCursor.empty())
        page.SetCursor(player.ammunitionCursor);
    page.UpdateBuffers();
}

void ShowClock(CPInterface& page, float countdown, float engineTemperature, int kills) {
    page.SetPageText("time", ClockText(countdown));
    ShowLamps(page, "overheat", LitLamps(engineTemperature, kTemperatureLamps), kTemperatureLamps);
    page.SetPageText("kills", ZeroPadded(kills, 5));
    page.UpdateBuffers();
}

void ShowScore(CPInterface& page, double score) {
    // Five digits, truncated. The mesh is not rebuilt, because only text changes.
    page.SetPageText("score", ZeroPadded(score, 5));
}
