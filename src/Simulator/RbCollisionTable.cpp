/*
 * Keeps a symmetric 64 x 64 table of pair codes and a separate per-group terrain row, so a pair
 * that includes group -1 never indexes pairs with a negative number.
 */
#include "Simulator/RbCollisionTable.h"

void RbCollisionTable::Reset() {
    for (int a = 0; a < kGroupCount; ++a) {
        terrain[a] = 1;
        for (int b = 0; b < kGroupCount; ++b)
            pairs[a][b] = 1;
    }
}

void RbCollisionTable::Set(int a, int b, int code) {
    if (!IsGroup(a) || !IsGroup(b) || (a == kTerrain && b == kTerrain))
        return;
    if (a == kTerrain || b == kTerrain) {
        // Set(-1, 5, c) and Set(5, -1, c) both write terrain[5].
        terrain[a == kTerrain ? b : a] = code;
        return;
    }
    pairs[a][b] = code;
    pairs[b][a] = code;
}

int RbCollisionTable::Get(int a, int b) const {
    if (!IsGroup(a) || !IsGroup(b) || (a == kTerrain && b == kTerrain))
        return 0;
    if (a == kTerrain || b == kTerrain)
        return terrain[a == kTerrain ? b : a];
    return pairs[a][b];
}
