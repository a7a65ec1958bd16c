/*
 * Raises dust puffs at wheel contacts, at most one per wheel per call, spaced by the distance from
 * that wheel's last puff and counted against the global per-frame particle count.
 */
#include "Game/Vehicles/CarDust.h"

#include "Core/PGlobalTimer.h"
#include "Core/RandomFraction.h"
#include "Particles/PParticlesManager.h"
#include "Physics/VectorConversions.h"

void CarDust::Raise(int i, const RbVector& contact, bool playerCar) {
    const RbVector spot = contact + RbVector(0, 0, 0.25f);
    ParticleDesc dust;
    dust.typeName = "pil_";
    dust.position = ToD3D(spot);
    dust.velocity = {0, 0, 0.5f};
    dust.size = 0.4f + 0.2f * RandomFraction();
    dust.growth = 0.5f;
    dust.lifetime = 1.0f;
    dust.fade = true;
    dust.orient = false;
    if (g_FrameParticleCount >= kFrameParticleBudget)
        return;
    const float spacing = playerCar ? 1.0f : 5.0f;
    const float distance = RbLengthSquared(lastSpots[i] - spot);
    // Squared distances are compared: a puff of size 0.5 on the player's car with random 0 needs
    // 0.125, about 0.35 away; a computer car's spacing of 5 needs 0.625, about 0.79.
    if (distance >= dust.size * dust.size * spacing * (1.0f + RandomFraction()) / 2.0f) {
        SpawnParticle(dust);
        // Only a spawned puff moves the wheel's track start, so a skipped puff leaves the old spot
        // to measure from.
        lastSpots[i] = spot;
        ++g_FrameParticleCount;
    }
}
