#include "Game/Vehicles/CarConnections.h"

#include "Game/PGameObject.h"
#include "Game/Vehicles/PCar.h"
#include "Game/Vehicles/PPlayer.h"
#include "Game/Vehicles/RaceWorld.h"
#include "Physics/PhysicsServices.h"
#include "Physics/VectorConversions.h"

#include <typeinfo>

namespace {

// The object is nearly always a vehicle, several times a frame per car: its
// exact type is found cheaper than by the search of a dynamic_cast. CPPlayer
// has no subclass, so the exact type decides.
CPPlayer* VehicleOf(CPObject* object) {
    return object && typeid(*object) == typeid(CPPlayer) ? static_cast<CPPlayer*>(object) : nullptr;
}

CPCar* CarOf(CPObject* object) {
    CPGameObject* gameObject = VehicleOf(object);
    if (!gameObject)
        gameObject = dynamic_cast<CPGameObject*>(object);
    return gameObject ? AsCar(gameObject->car.Get()) : nullptr;
}

} // namespace

void ConnectPhysicsToCars() {
    // The player object is the car its own race names the player's.
    g_PhysicsServices.isPlayer = [](CPObject* object) {
        const CPPlayer* vehicle = VehicleOf(object);
        return vehicle && vehicle->World() && vehicle->World()->Player() == vehicle;
    };
    g_PhysicsServices.markCollided = [](CPObject* object) {
        if (CPPlayer* vehicle = VehicleOf(object))
            vehicle->MarkCollided();
    };
    g_PhysicsServices.markScraping = [](CPObject* object) {
        if (CPCar* car = CarOf(object))
            car->MarkScraping();
    };
    g_PhysicsServices.carVelocity = [](CPObject* object) {
        CPCar* car = CarOf(object);
        return car ? ToD3D(car->Drive().Velocity()) : D3DXVECTOR3();
    };
}
