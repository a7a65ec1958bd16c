#pragma once

#include "Core/PRefPtr.h"
#include "Game/ItemInfo.h"
#include "Game/Vehicles/WeaponKind.h"
#include "Platform/D3DX9Math.h"

#include <string>
#include <unordered_map>

class CPGameObject;
class CPObject;
class CPPlayer;
struct Particle;

// A vehicle's weapons: the slot in use and the load left in each slot, the
// active weapon's part, record and muzzle flashes, aiming and firing it,
// the shell cases, the flame thrower's targets and the mines carried. Each
// slot runs dry on its own: a weapon that ran dry leaves the others loaded,
// and the trigger held fires whichever loaded weapon is selected.
class VehicleWeapons {
public:
    static constexpr int kSlots = 3;

    explicit VehicleWeapons(CPPlayer& vehicle) : vehicle(vehicle) {}
    VehicleWeapons(const VehicleWeapons&) = delete;
    VehicleWeapons& operator=(const VehicleWeapons&) = delete;

    // Makes the weapon of the current slot (from the game data's car
    // equipment in use) the active one; a weapon without a usable catalogue
    // record leaves the vehicle without a weapon part.
    void Select();
    // Steps to the next slot with a weapon fitted, either way round
    // (direction 1 or -1), with the sound "change_weapon", or "undo_weapon"
    // when it comes back to the same slot; no slot when nothing is fitted.
    // Then selects the weapon.
    void Step(int direction);
    // Holds or lets go of the trigger; only a loaded weapon in a slot fires
    // while it is held, and the flame thrower's flame starts at once.
    void SetTrigger(bool pulled);
    // Aims the active weapon at the point (at the middle of the object's
    // height when it has a rigid body) and fires a volley when the weapon
    // may; every firing attempt sends "update_game_interface" to "gamemenu".
    void Update(const D3DXVECTOR3& target, const CPRefPtr<CPGameObject>& targetObject);
    // Lets go of the weapon part and the muzzle flashes, nodes of the
    // vehicle's own model.
    void DropTreeReferences();

    // The slot in use, -1 for none; the next Select arms its weapon.
    int Slot() const { return slot; }
    void SetSlot(int value) { slot = value; }
    // The load left in the current slot; 0 without a slot.
    float AmmoFraction() const;
    // Sets the slot's load: a weapon with a load fires again, one without
    // is empty; the other slots keep theirs. An index outside the slots is
    // refused and changes nothing.
    void Reload(int slotIndex, float load);
    const std::string& Name() const { return name; }
    EWeaponKind Kind() const { return kind; }
    // Whether the selected slot ran dry; true without a slot.
    bool IsEmpty() const;
    // The trigger is held on a loaded weapon.
    bool IsFiring() const { return triggerPulled && !IsEmpty(); }
    // Where the weapon aimed last.
    const D3DXVECTOR3& AimPoint() const { return aimPoint; }
    // The active weapon's part, null without one; a script can name another
    // part of the vehicle.
    const CPRefPtr<CPGameObject>& Part() const { return part; }
    void UsePart(const std::string& partName);
    // The muzzle flash shown last, null when the weapon has none there.
    CPGameObject* CurrentFlash() const { return muzzleFlashes[flashIndex].Get(); }
    int FlashIndex() const { return flashIndex; }
    // The objects flame particles touched since the last damage period.
    std::size_t FlameTargetCount() const { return flameTargets.size(); }

    // The mines carried, with their record and the HUD's icon.
    bool HasMines() const { return hasMines; }
    const MineInfo& MineRecord() const { return mineRecord; }
    const std::string& MineIcon() const { return mineIconName; }
    void FitMines(const MineInfo& record, const std::string& icon);

private:
    // What aiming gives the firing: the unit shot direction and the rocket
    // launcher's elevation.
    struct AimState {
        D3DXVECTOR3 direction{0, 0, 0};
        float elevation = 0.0f;
    };
    // An object flame particles touched, held counted, with its count.
    struct FlameTarget {
        CPRefPtr<CPGameObject> object;
        int count = 0;
    };

    // Per frame of a flame particle whose attachment is a vehicle: what the
    // flame touches joins the vehicle's flame targets and the flame dies.
    static void OnFlameParticle(CPObject* attachment, Particle& particle);
    // The flame thrower burns its targets when the period comes round.
    void AddFlameTarget(const CPRefPtr<CPGameObject>& object);
    void Arm(const std::string& itemName);
    AimState Aim(const D3DXVECTOR3& target, const CPRefPtr<CPGameObject>& targetObject);
    D3DXVECTOR3 BodyAimPoint(const D3DXVECTOR3& target, CPGameObject& body, const D3DXVECTOR3& muzzle) const;
    void SpinBarrel();
    void FireVolley(const AimState& aim);
    D3DXVECTOR3 NextMuzzleFlash();
    void FireByKind(const D3DXVECTOR3& muzzle, const AimState& aim);
    void FireShotgun(const D3DXVECTOR3& muzzle, const D3DXVECTOR3& direction);
    void SpawnShot(const char* shotName, const D3DXVECTOR3& at, const D3DXVECTOR3& direction,
                   const CPRefPtr<CPGameObject>& owner) const;
    void EmitFlame(const D3DXVECTOR3& muzzle, const D3DXVECTOR3& direction);
    void BurnFlameTargets();

    CPPlayer& vehicle;
    int slot = 0;
    std::string name;
    WeaponInfo record;
    EWeaponKind kind = WEAPON_NONE;
    float ammunition[kSlots] = {1.0f, 1.0f, 1.0f};
    bool slotEmpty[kSlots] = {false, false, false};
    bool triggerPulled = false;
    float refireDelay = 0.0f;
    float barrelAngle = 0.0f;
    D3DXVECTOR3 aimPoint{0, 0, 0};
    CPRefPtr<CPGameObject> part;
    CPRefPtr<CPGameObject> muzzleFlashes[4];
    int flashIndex = 0;
    float flameTimer = 0.0f;
    std::unordered_map<CPGameObject*, FlameTarget> flameTargets{100};
    MineInfo mineRecord;
    bool hasMines = false;
    std::string mineIconName;
};
