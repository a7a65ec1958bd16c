/*
 * Runs the display's script functions against a ring race, using the full and minimal pages from
 * HudTestPages with "page" and "mini" as their script handles. The player's state is set through
 * its weapon, effects and standings calls, and the level's countdown and chase. After each Run,
 * the tests read back which windows are visible, the lamp counts, the texts and the cursor name.
 */
#include "Interface/HudTestPages.h"
#include "RaceScene.h"

#include "Game/PGameData.h"
#include "Game/Vehicles/PCar.h"

#include <gtest/gtest.h>

namespace {

// The full display page over the ring race, its handle known to the
// scripts as "page", and the minimal one as "mini".
class RaceDisplay : public RaceScene {
protected:
    // RaceScene is set up first; fonts are written and loaded before both pages load and are
    // handed to the scripts.
    void SetUp() override {
        RaceScene::SetUp();
        g_ScreenWidth = 1024;
        g_ScreenHeight = 768;
        WriteHudTestFonts();
        fonts.LoadAll();
        InterfaceScene::WritePage("hud", FullDisplayPage());
        InterfaceScene::WritePage("mini", MinimalDisplayPage());
        page.Load("hud", 0);
        minimal.Load("mini", 0);
        lua.SetHandle("page", &page);
        lua.SetHandle("mini", &minimal);
    }

    bool Shown(const std::string& name) { return page.FindWindow(name)->visible; }
    int Lit(const char* stem, int count) {
        int lit = 0;
        for (int i = 1; i <= count; ++i)
            lit += Shown(stem + std::to_string(i)) ? 1 : 0;
        return lit;
    }
    // Reads the text through the Text() accessor.
    std::string Text(const std::string& name) { return page.texts.Find(name)->Text(); }

    SPFontManager fonts;
    CPInterface page;
    CPInterface minimal;
};

TEST_F(RaceDisplay, ScriptsShowTheEquipmentAndTheScore) {
    data.realCarInfo.engine = "engine2";
    data.realCarInfo.equipment2 = "laser";
    // Both pages are initialised; the minimal one lacks every equipment window. A score of 42.9
    // truncates to "00042".
    ASSERT_EQ(lua.Run("InitGameInterface(page) InitGameInterface(mini) UpdateScore(page, 42.9)"), "");
    EXPECT_TRUE(Shown("krest")) << "no armour";
    EXPECT_TRUE(Shown("engine2"));
    EXPECT_TRUE(Shown("noequipment1"));
    EXPECT_TRUE(Shown("laser2"));
    for (const char* hidden : {"laser", "steel", "engine1", "noequipment2"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_EQ(Text("score"), "00042");

    // Re-running init switches the earlier choice off: titan replaces krest, and repair fills the
    // first place.
    data.realCarInfo.armor = "titan";
    data.realCarInfo.equipment1 = "repair";
    ASSERT_EQ(lua.Run("InitGameInterface(page)"), "");
    EXPECT_TRUE(Shown("titan"));
    EXPECT_FALSE(Shown("krest"));
    EXPECT_TRUE(Shown("repair"));
    EXPECT_FALSE(Shown("noequipment1"));
    // Without a level the race display keeps what it shows.
    ASSERT_EQ(
        lua.Run("UpdateGameInterface(page) UpdateTime(page) UpdateScore(nil, 1) InitGameInterface(nil)"), "");
    // No update call, nor UpdateScore and InitGameInterface on nil, changes the score.
    EXPECT_EQ(Text("score"), "00042");
}

TEST_F(RaceDisplay, TheDisplayShowsThePlayersCarAndTheRaceClock) {
    ASSERT_EQ(lua.Run("UpdateGameInterface(page) UpdateTime(page)"), "");
    EXPECT_EQ(Text("life"), "") << "no level yet";
    EXPECT_EQ(Text("time"), "");

    // The standings' three kills show as "00003".
    InitRing().Standings().SetKills(3);
    data.realCarInfo.weapon1 = "lgun";
    data.realCarInfo.weapon2 = "gauss";
    data.realCarInfo.weapon3 = "rlauncher";
    data.realCarInfo.superWeaponCount = 2;
    CPPlayer& car = Player();
    // A gauss with a 17-round magazine is put in the catalogue. Reloading slot 1 to 0.5/17 lights
    // 1 of 17 lamps, the half lamp rounding up.
    WeaponInfo gauss;
    gauss.name = "gauss";
    gauss.volleySize = 1;
    gauss.magazine = 17;
    gauss.fireRate = 1;
    data.weaponCatalogue.Add(gauss);
    car.Weapons().SetSlot(1);
    car.Weapons().Select();
    car.Weapons().Reload(1, 0.5f / 17);
    EngineInfo engine;
    engine.heatRate = 0.55f;
    car.Effects().UseEngine(engine);
    // One second of engine heat at these controls lights 7 of the 12 overheat lamps.
    car.SetControls(1, 0);
    car.Effects().UpdateEngineTemperature(1);
    g_Level->Rules().SetCountdown(125.7f);
    ASSERT_EQ(lua.Run("UpdateGameInterface(page) UpdateTime(page)"), "");
    EXPECT_EQ(Text("life"), "100000") << "a new car's life";
    EXPECT_TRUE(Shown("lgun_off"));
    EXPECT_TRUE(Shown("gauss"));
    EXPECT_TRUE(Shown("rlauncher_off"));
    EXPECT_EQ(Lit("super", 3), 2);
    EXPECT_EQ(Lit("bullet", 17), 1);
    EXPECT_EQ(page.cursorName, "plazma");
    EXPECT_TRUE(Shown("no_mina"));
    EXPECT_EQ(Text("time"), "02:05");
    EXPECT_EQ(Lit("overheat", 12), 7);
    EXPECT_EQ(Text("kills"), "00003");

    // Mines: the kind's count scaled by the nitro reserve, the icon on the
    // empty mine place; no weapon keeps the cursor.
    ASSERT_NE(car.GetCar(), nullptr);
    // The mine text is number4 × nitro reserve: 2 × 3.5 = 7, shown "07".
    car.GetCar()->SetNitroReserve(3.5f);
    MineInfo mines;
    mines.number4 = 2;
    car.Weapons().FitMines(mines, "mine_icon");
    // Slot 0, fully reloaded, lights all 17 bullet lamps; the cursor stays "plazma" from the
    // earlier update.
    car.Weapons().SetSlot(0);
    car.Weapons().Select();
    car.Weapons().Reload(0, 1);
    ASSERT_EQ(lua.Run("UpdateGameInterface(page)"), "");
    EXPECT_EQ(Text("mines"), "07");
    EXPECT_TRUE(Shown("mine_icon"));
    EXPECT_FALSE(Shown("no_mina"));
    EXPECT_TRUE(Shown("lgun"));
    EXPECT_EQ(Lit("bullet", 17), 17);
    EXPECT_EQ(page.cursorName, "plazma");

    // Without a car to follow the display keeps what it shows.
    g_Level->Chase().Follow(nullptr);
    // Life and countdown change while no car is followed, so the unchanged texts show the updates
    // were skipped.
    car.SetLife(5);
    g_Level->Rules().SetCountdown(3);
    ASSERT_EQ(lua.Run("UpdateGameInterface(page) UpdateTime(page)"), "");
    EXPECT_EQ(Text("life"), "100000");
    EXPECT_EQ(Text("time"), "02:05");
    g_Level->Chase().Follow(&car);
}

} // namespace
