/*
 * Builds an enemy controller for the object from the scripts' traits, filling in the melee,
 * animation, sound and reward settings shared by every armed enemy.
 */
#include "Game/Vehicles/ArmedEnemy.h"

#include "Game/PGameObject.h"

#include <utility>

namespace {

constexpr int kReportFrame = 1;
constexpr int kMeleeSwings = 2;
constexpr float kBlowPush = 60.0f;
constexpr float kBlowLift = 0.3f;
constexpr float kEnemyReward = 100.0f;

} // namespace

std::unique_ptr<CPEnemyController> MakeArmedEnemy(CPGameObject& object, const ArmedEnemyTraits& traits,
                                                  RaceWorldFinder findWorld) {
    auto enemy = std::make_unique<CPEnemyController>(&object, std::move(findWorld));
    enemy->name = traits.name;
    enemy->weaponKind = traits.weaponKind;
    enemy->health = traits.health;
    // The muzzle sits one unit along -y, the way the model faces.
    enemy->fireOffset = D3DXVECTOR3(0, -1, traits.muzzleHeight);
    enemy->leadSpeed = traits.leadSpeed;
    // The blow lands at the reach ahead along -y and pushes along -y lifted by kBlowLift.
    const CPEnemyController::MeleeBlow blow{
        {0, -traits.reach, 0}, {0, -1, kBlowLift}, kBlowPush, traits.blowDamage};
    // Both swings deal the same blow.
    enemy->melee1 = enemy->melee2 = blow;
    enemy->meleeCount = kMeleeSwings;
    enemy->meleeParameters.assign(kMeleeSwings, 1);
    enemy->reportFrames = {{"melee1", kReportFrame}, {"melee2", kReportFrame}, {"fire", kReportFrame}};
    enemy->states = {{CPEnemyController::kIdleState, {"idle", true, 0}},
                     {CPEnemyController::kDeathState, {"death1", false, 0}}};
    enemy->damageEffect = "sparks";
    enemy->reward = static_cast<int>(kEnemyReward);
    enemy->soundNames = {{"hit1", "slam"}, {"hit2", "slam"}};
    return enemy;
}
