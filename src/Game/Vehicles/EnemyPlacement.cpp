#include "Game/Vehicles/EnemyPlacement.h"

#include "Game/PGameData.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Platform/Random.h"

#include <vector>

namespace {

// Sources count when they lie within this ring around the player.
constexpr float kSourceNear = 25.0f;
constexpr float kSourceFar = 40.0f;
// The spread of a spawn point around the player, with and without a fixed
// point; without one the points fall about 30 units off, within the same
// ring as the sources.
constexpr float kFixedSpread = 2.0f;
constexpr float kFreeSpread = 60.0f;
// Spawn points stay this far inside the level's edges.
constexpr float kEdgeMargin = 20.0f;

bool InSourceRing(const SourceInfo& source, const D3DXVECTOR3& player) {
    const D3DXVECTOR3 offset = source.position - player;
    const float distance = D3DXVec3Length(&offset);
    return distance > kSourceNear && distance < kSourceFar;
}

// The sources of the group on the side that lie in the ring around the
// player.
std::vector<const SourceInfo*> SourcesNear(const std::string& group, bool side, const D3DXVECTOR3& player) {
    std::vector<const SourceInfo*> near;
    const std::vector<SourceInfo>* sources = g_GameData ? g_GameData->sources.Find(group) : nullptr;
    if (!sources)
        return near;
    for (const SourceInfo& source : *sources) {
        if (source.side == side && InSourceRing(source, player))
            near.push_back(&source);
    }
    return near;
}

std::string DrawName(const std::vector<WeightedName>& list, int draw) {
    const WeightedName* drawn = DrawWeightedName(list, draw);
    return drawn ? drawn->name : std::string();
}

// A point ahead of the moving player, half the spread away, turned with the
// car; a modulus below 1 gives no sideways offset.
D3DXVECTOR3 OffsetAhead(const CPPlayer& player, float spread) {
    const int across = static_cast<int>(spread * 0.25f);
    const float side = (across >= 1 ? static_cast<float>(PlatRand() % across) : 0.0f) - spread * 0.125f;
    D3DXMATRIX turn;
    D3DXMatrixRotationQuaternion(&turn, &player.GetOrientation());
    const D3DXVECTOR3 ahead(side, -spread * 0.5f, 0);
    D3DXVECTOR3 offset;
    D3DXVec3TransformNormal(&offset, &ahead, &turn);
    D3DXVec3Normalize(&offset, &offset);
    return offset * (spread * 0.5f);
}

// A point on the border of the square of side `spread` around the player.
D3DXVECTOR3 OffsetOnSquare(float spread) {
    const float along = static_cast<float>(PlatRand() % static_cast<int>(spread)) - spread / 2;
    const bool onX = PlatRand() % 2 == 0;
    const float edge = PlatRand() % 2 == 0 ? spread / 2 : -spread / 2;
    return onX ? D3DXVECTOR3(along, edge, 0) : D3DXVECTOR3(edge, along, 0);
}

D3DXVECTOR3 SpawnOffset(const RaceWorld& world, const CPPlayer& player, float spread) {
    if (world.FollowedSpeed() > 2.0f && PlatRand() % 5 > 0)
        return OffsetAhead(player, spread);
    return OffsetOnSquare(spread);
}

} // namespace

bool AnyEnemySourceNear(const std::string& group, bool side, const D3DXVECTOR3& position) {
    return !SourcesNear(group, side, position).empty();
}

std::optional<EnemyChoice> ChooseEnemy(const CPPlayer& player, const std::string& group, bool side,
                                       std::int64_t mission) {
    const std::vector<const SourceInfo*> near = SourcesNear(group, side, player.GetPosition());
    if (!near.empty()) {
        const int pick = PlatRand(), draw = PlatRand();
        const SourceInfo& source = *near[static_cast<std::size_t>(pick) % near.size()];
        return EnemyChoice{DrawName(source.names, draw % 100), true, source.position.x, source.position.y};
    }
    if (!g_GameData || mission < 0 || mission >= static_cast<std::int64_t>(g_GameData->missions.size()))
        return std::nullopt;
    return EnemyChoice{
        DrawName(g_GameData->missions[static_cast<std::size_t>(mission)].enemies, PlatRand() % 100), false,
        player.GetPosition().x, player.GetPosition().y};
}

EnemySpawnPoint FindEnemySpawnPoint(const RaceWorld* world, bool fixed, float x, float y) {
    const CPPlayer* player = world ? world->FollowedCar() : nullptr;
    const float spread = fixed ? kFixedSpread : kFreeSpread;
    bool inside = false;
    D3DXVECTOR3 candidate(x, y, 0);
    for (int attempt = 0; player && attempt < 2 && !inside; ++attempt) {
        const D3DXVECTOR3 offset = SpawnOffset(*world, *player, spread);
        candidate = fixed ? D3DXVECTOR3(x + 2, y + 2, 0) : player->GetPosition() + offset;
        const D3DXVECTOR2 half = world->HalfExtent();
        const float halfX = half.x - kEdgeMargin, halfY = half.y - kEdgeMargin;
        inside =
            -halfX <= candidate.x && candidate.x <= halfX && -halfY <= candidate.y && candidate.y <= halfY;
    }
    return {inside, candidate.x, candidate.y};
}
