/*
 * Checks that car frames stop allocating memory once warmed up. Four moving cars run 60 frames:
 * the player car carries glass panes and nitro, and one car brakes. Counting allocations over the
 * next 60 frames must then find none, while every car still moves.
 */
#include "CarTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Sound/NAudio.h"

#include <vector>

namespace {

// The sounds outlive the cars that hold them.
class CarAllocations : public CarScene {
protected:
    CNAudio audio;
};

TEST_F(CarAllocations, StepsAllocateNothingOnceWarmedUp) {
    g_Dust = 0;
    BuildGround();
    CPCar& player = AddFlatCar(CarXml(), true);
    tree.Add("pane", &tree.Add("glass", player.Owner()));
    std::vector<CPCar*> cars = {&player};
    for (int i = 1; i < 4; ++i)
        cars.push_back(&AddCar(CarXml(), {6.0f * static_cast<float>(i), 0, 1.0f}, {0, 0, 0, 1}));
    for (CPCar* car : cars)
        car->SetControls(1, 0.3f);
    player.DemandNitro(1.0f);
    cars[1]->SetBrake(true);
    Frames(60);

    // Counting starts only after the warm-up.
    CountAllocations(true);
    Frames(60);
    CountAllocations(false);
    EXPECT_EQ(AllocationCount(), 0);
    for (CPCar* car : cars)
        EXPECT_GT(car->Drive().Speed(), 1.0f);
}

} // namespace
