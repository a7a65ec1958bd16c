/*
 * Installs the physics engine's callbacks for vehicles: making a car for a game object, telling
 * whether an object is the player, and marking collisions, scraping and reading the velocity of
 * cars. Objects are mapped to their car through the game object's car member. A player car also
 * gets engine, skid and nitro sounds.
 */
#include "Vehicles/CarConnections.h"

#include "Game/PGameObject.h"
#include "Game/PLevel.h"
#include "Physics/PhysicsServices.h"
#include "Physics/VectorConversions.h"
#include "Sound/NAudio.h"
#include "Vehicles/PCar.h"
#include "Vehicles/PPlayer.h"

#include <typeinfo>

namespace {

// The object is nearly always a vehicle, several times a frame per car: its
// exact type is found cheaper than by the search of a dynamic_cast.
CPCar* CarOf(CPObject* object) {
    // An exact CPPlayer is cast statically; any other type, a subclass of CPPlayer included, takes
    // the dynamic_cast. A null object is tested before typeid, which would throw on it.
    CPGameObject* gameObject = object && typeid(*object) == typeid(CPPlayer)
                                   ? static_cast<CPPlayer*>(object)
                                   : dynamic_cast<CPGameObject*>(object);
    return gameObject ? AsCar(gameObject->car.Get()) : nullptr;
}

void LoadCarSounds(CPCar& car) {
    if (!g_Audio)
        return;
    // Engine and skid are forced, so each player car gets sounds of its own; nitro may take a held
    // one.
    g_Audio->LoadSound(car.engineSound, "main.wav", false, true);
    g_Audio->LoadSound(car.skidSound, "vizg.wav", false, true);
    g_Audio->LoadSound(car.nitroSound, "nitro.wav", false, false);
}

// A new car replaces (and deletes) one the object had.
void CreateCar(CPObject* object, CPPhysicData* description, RbSimulator* world, bool player) {
    auto* gameObject = dynamic_cast<CPGameObject*>(object);
    if (!gameObject) {
        description->SetupRigidBody();
        return;
    }
    CPObject* old = gameObject->car.Get();
    auto* car = new CPCar(gameObject);
    gameObject->car = car;
    // The new car is in place before the old one is deleted.
    delete old;
    car->Setup(world, player);
    car->playerCar = player;
    if (player)
        LoadCarSounds(*car);
}

} // namespace

void ConnectPhysicsToCars() {
    g_PhysicsServices.createCar = CreateCar;
    g_PhysicsServices.isPlayer = [](CPObject* object) {
        return g_Level && object && g_Level->Player() == object;
    };
    g_PhysicsServices.markCollided = [](CPObject* object) {
        if (auto* vehicle = dynamic_cast<CPPlayer*>(object))
            vehicle->collided = true;
    };
    g_PhysicsServices.markScraping = [](CPObject* object) {
        if (CPCar* car = CarOf(object))
            car->scraping = true;
    };
    g_PhysicsServices.carVelocity = [](CPObject* object) {
        CPCar* car = CarOf(object);
        return car ? ToD3D(car->velocity) : D3DXVECTOR3();
    };
}
