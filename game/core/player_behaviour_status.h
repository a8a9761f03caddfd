// The rig switcher: puts the player into the firefighter, a fire truck or a helicopter.
//
// Each role is a rig of the gameplay scene (the controllable object, its camera, its on-screen controls),
// filled in by the scene builder. ResetAll switches every rig off; each Active* call moves one rig to a
// spawn point and switches it on. The truck and helicopter used are the ones at the stored selection
// indices, read from the store on every use.
//
// Owns nothing: the rig objects belong to the scene, and this component only holds checked references to
// them. Must not: remember which role is active, switch anything off in an Active* call, or touch array
// elements other than the selected ones. A missing object or an index outside an array throws
// MissingReference, which the engine's boundary turns into one error line; steps already done stay done.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"

class PlayerBehaviourStatus : public engine::Component {
    ENGINE_METHODS(PlayerBehaviourStatus, engine::Component)
  public:
    // The truck rig: one object per selectable truck, indexed like the selection screen's list.
    struct TruckBehavior {
        engine::Array<engine::Ref<engine::SceneObject>> Trucks;
        engine::Ref<engine::SceneObject> Camera;
        engine::Ref<engine::SceneObject> UI;
    };
    // The helicopter rig: one object per selectable helicopter.
    struct Helicopter {
        engine::Array<engine::Ref<engine::SceneObject>> helicopter;
        engine::Ref<engine::SceneObject> Camera;
        engine::Ref<engine::SceneObject> UI;
    };
    // The firefighter rig.
    struct ThirdPerson {
        engine::Ref<engine::SceneObject> Characters;
        engine::Ref<engine::SceneObject> Camera;
        engine::Ref<engine::SceneObject> UI;
    };

    // The switcher of the running gameplay scene; reads absent once its component is destroyed.
    static inline engine::Ref<PlayerBehaviourStatus> Instance;

    // Scene data, set by the builder.
    TruckBehavior _Truck;
    Helicopter _helicopter;
    ThirdPerson _Thirdperson;

    // Takes the Instance slot when it holds no live switcher; a later one never replaces a live one.
    void on_start() override;

    // Moves Characters to the spawn's world position, then world rotation; switches on Characters, the
    // firefighter Camera and UI, in that order. A Transform& or Transform* converts to the Ref.
    void ActiveThirdPerson(engine::Ref<engine::Transform> spawn);
    // The same for Trucks["S_TruckSelection"] with the truck Camera and UI.
    void ActiveTruck(engine::Ref<engine::Transform> spawn);
    // The same for helicopter["S_HelicopterSelection"] with the helicopter Camera and UI.
    void ActiveHelicopter(engine::Ref<engine::Transform> spawn);
    // Switches off, in order: the selected helicopter, its Camera, its UI; the selected truck, its Camera,
    // its UI; Characters, the firefighter Camera, its UI. Bindable by name.
    void ResetAll();
};
