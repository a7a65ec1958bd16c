#include "Game/Vehicles/RaceSides.h"
#include "Game/Vehicles/PPlayer.h"

#include <gtest/gtest.h>

namespace {

// Each side's allies are its own three models: never the other side's, a
// model of neither side, or anyone's for a car of neither side.
TEST(RaceSides, EachSideHasItsOwnThreeModelsAsAllies) {
    const char* const lightModels[] = {"sedan_3110_main", "scout", "truck_130_"};
    const char* const darkModels[] = {"coupe_tt", "limo", "suv_touring"};
    struct Case {
        int flags;
        bool lightAllies;
        bool darkAllies;
    };
    const Case cases[] = {{PLAYER_AURINE, true, false},
                          {PLAYER_AURINE | PLAYER_HUMAN, true, false},
                          {PLAYER_UMBRINE, false, true},
                          {PLAYER_ALL_SIDES, false, false},
                          {0, false, false}};
    for (const Case& c : cases) {
        CPPlayer player;
        player.SetFlags(c.flags);
        for (const char* model : lightModels)
            EXPECT_EQ(IsAllyModel(player, model), c.lightAllies) << model << " for flags " << c.flags;
        for (const char* model : darkModels)
            EXPECT_EQ(IsAllyModel(player, model), c.darkAllies) << model << " for flags " << c.flags;
        for (const char* stranger : {"buggy", "", "scout_469", "Limo"})
            EXPECT_FALSE(IsAllyModel(player, stranger)) << stranger << " for flags " << c.flags;
    }
}

} // namespace
