/*
 * Checks the heads-up display's number helpers and what ShowClock and ShowWeapons do to a loaded
 * CPInterface's window visibility, texts and cursor. The fixture writes the test fonts and two
 * pages from HudTestPages.h, then loads them as page and minimal. Both calls are also run on the
 * minimal page, which lacks most elements.
 */
#include "Interface/HudTestPages.h"

#include "Interface/HudDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class HudDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteHudTestFonts();
        fonts.LoadAll();
        scene.WritePage("hud", FullDisplayPage());
        scene.WritePage("mini", MinimalDisplayPage());
        page.Load("hud", 0);
        minimal.Load("mini", 0);
    }

    // How many of the numbered windows are shown, and whether they are the
    // first ones.
    int Lit(const char* stem, int count) {
        // A shown window that follows a hidden one fails the test, so lamps must light from number
        // 1 upward.
        int lit = 0;
        for (int i = 1; i <= count; ++i) {
            if (page.FindWindow(stem + std::to_string(i))->visible) {
                EXPECT_EQ(lit, i - 1) << stem << i << " lit after a dark lamp";
                ++lit;
            }
        }
        return lit;
    }
    bool Shown(const std::string& name) { return page.FindWindow(name)->visible; }
    std::string Text(CPInterface& on, const std::string& name) { return on.texts.Find(name)->Text(); }

    InterfaceScene scene;
    SPFontManager fonts;
    CPInterface page;
    CPInterface minimal;
};

TEST(HudNumbers, WeaponKindsNameTheirAmmunitionCursor) {
    const std::pair<EWeaponKind, std::string> cases[] = {
        {WEAPON_LGUN, "bullet"},    {WEAPON_LGUN2X, "bullet"},      {WEAPON_HMGUN, "bullet"},
        {WEAPON_SHOTGUN, "bullet"}, {WEAPON_SSRLAUNCHER, "rocket"}, {WEAPON_RLAUNCHER, "rocket"},
        {WEAPON_PLASMA, "plazma"},  {WEAPON_GAUSS, "plazma"},       {WEAPON_FIRETHROWER, "shotgun"},
        {WEAPON_NONE, ""},
    };
    for (const auto& [kind, cursor] : cases)
        EXPECT_EQ(AmmunitionCursor(kind), cursor) << kind;
}

TEST(HudNumbers, PaddingLampsAndClock) {
    EXPECT_EQ(ZeroPadded(7, 3), "007");
    EXPECT_EQ(ZeroPadded(99.9, 3), "099");
    EXPECT_EQ(ZeroPadded(100000, 3), "100000") << "the width is a minimum";
    EXPECT_EQ(ZeroPadded(std::nan(""), 5), "00000");
    EXPECT_EQ(ZeroPadded(1e300, 5), "2147483647");
    EXPECT_EQ(ZeroPadded(-1e300, 2), "-2147483648");

    struct LampCase {
        float level;
        int count, lit;
    };
    const LampCase lamps[] = {{0.5f, 12, 6},          {0.54f, 12, 6},
                              {0.55f, 12, 7},         {0, 17, 0},
                              {0.5f / 17, 17, 1},     {1.0f, 17, 17},
                              {2.0f, 17, 17},         {-1, 17, 0},
                              {std::nanf(""), 12, 0}, {std::numeric_limits<float>::infinity(), 12, 12}};
    for (const LampCase& c : lamps)
        EXPECT_EQ(LitLamps(c.level, c.count), c.lit) << c.level << " of " << c.count;

    EXPECT_EQ(ClockText(125.7f), "02:05");
    EXPECT_EQ(ClockText(59.99f), "00:59");
    EXPECT_EQ(ClockText(0), "00:00");
    for (const float runOut : {-0.01f, -1.0f, -61.5f, std::nanf("")})
        EXPECT_EQ(ClockText(runOut), "00:00") << runOut;
}

// ShowClock takes the time, the temperature and the kills, and pads the kills to five digits. On
// the minimal page, which has two overheat lamps, a full temperature lights overheat2.
TEST_F(HudDisplayTest, TemperatureLampsClockAndKills) {
    const std::pair<float, int> cases[] = {{0.5f, 6}, {0.54f, 6}, {0.55f, 7}, {0, 0}, {1, 12}};
    for (const auto& [temperature, lit] : cases) {
        ShowClock(page, 125.7f, temperature, 3);
        EXPECT_EQ(Lit("overheat", 12), lit) << temperature;
    }
    EXPECT_EQ(Text(page, "time"), "02:05");
    EXPECT_EQ(Text(page, "kills"), "00003");
    ShowClock(minimal, 61, 1, 12);
    EXPECT_EQ(Text(minimal, "time"), "01:01");
    EXPECT_TRUE(minimal.FindWindow("overheat2")->visible);
}

// currentSlot 1 lights the second weapon, gauss, and shows the other two as _off. A filled slot
// hides its frame, and the icon takes the frame's x. Two supers light super1 and super2 and show
// nosuper3.
TEST_F(HudDisplayTest, WeaponSlotsSupersAmmunitionAndLife) {
    CarInfo car;
    car.weapon1 = "lgun";
    car.weapon2 = "gauss";
    car.weapon3 = "rlauncher";
    car.superWeaponCount = 2;
    PlayerDisplay player;
    player.currentSlot = 1;
    player.life = 100000;
    player.ammunitionFraction = 0.5f / 17;
    player.ammunitionCursor = "cursor_rocket";
    ShowWeapons(page, car, player);

    EXPECT_TRUE(Shown("lgun_off"));
    EXPECT_TRUE(Shown("gauss"));
    EXPECT_TRUE(Shown("rlauncher_off"));
    for (const char* hidden :
         {"lgun", "gauss_off", "rlauncher", "shotgun", "slot1", "slot2", "slot3", "contact"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    float x = 0;
    float y = 0;
    page.GetWindowPosition("gauss", x, y);
    float frameX = 0;
    page.GetWindowPosition("slot2", frameX, y);
    EXPECT_FLOAT_EQ(x, frameX) << "the icon sits on its slot frame";
    EXPECT_EQ(Lit("super", 3), 2);
    EXPECT_TRUE(Shown("nosuper3"));
    EXPECT_FALSE(Shown("nosuper1"));
    EXPECT_EQ(Lit("bullet", 17), 1);
    EXPECT_EQ(Text(page, "life"), "100000");
    EXPECT_EQ(page.cursorName, "cursor_rocket");
    EXPECT_TRUE(Shown("no_mina"));
    EXPECT_EQ(Text(page, "mines"), "00");

    // No weapons, no supers, full ammunition; an empty cursor keeps it.
    car = CarInfo{};
    // With the car emptied, all three slot frames and nosuper lamps show. Life 5.9 truncates to
    // 005.
    player.ammunitionFraction = 1;
    player.ammunitionCursor.clear();
    player.life = 5.9f;
    ShowWeapons(page, car, player);
    EXPECT_EQ(Lit("slot", 3), 3);
    EXPECT_EQ(Lit("nosuper", 3), 3);
    EXPECT_EQ(Lit("super", 3), 0);
    EXPECT_EQ(Lit("bullet", 17), 17);
    EXPECT_EQ(Text(page, "life"), "005");
    EXPECT_EQ(page.cursorName, "cursor_rocket");

    player.ammunitionFraction = 0;
    // The minimal page has three bullet lamps and no mines text, yet ShowWeapons still sets the
    // life.
    ShowWeapons(minimal, car, player);
    EXPECT_FALSE(minimal.FindWindow("bullet1")->visible);
    EXPECT_EQ(Text(minimal, "life"), "005");
}

TEST_F(HudDisplayTest, MinesMoveTheirIconOntoTheEmptyMinePlace) {
    PlayerDisplay player;
    player.hasMines = true;
    // 7.9 mines truncate to 07. Having mines shows the mines text and icon and hides no_mina.
    player.mineCount = 7.9f;
    player.mineIcon = "mine_icon";
    ShowWeapons(page, CarInfo{}, player);
    EXPECT_TRUE(Shown("mines"));
    EXPECT_TRUE(Shown("mine_icon"));
    EXPECT_FALSE(Shown("no_mina"));
    EXPECT_EQ(Text(page, "mines"), "07");
}

} // namespace
