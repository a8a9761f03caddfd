// The truck's coin pickup and its direction arrow.
//
// On the truck, whose colliders meet the coins' trigger volumes. From 1 s after it starts, every 0.5 s, the
// arrow points at Target (its object on) or, with no Target, is hidden. A body tagged "Coins" that enters
// pays 100 coins through the in-level controller, puts the coin burst where the coin was and switches the
// coin off; each pickup hides the burst again 1 s later, so a second pickup within that second is hidden
// by the first pickup's call. Bodies without the tag are ignored.
//
// Owns nothing: the burst, the arrow and the target are scene objects held through checked references.
// Must not: test them (a pickup without a live controller ends before the burst moves, with one error
// line; a missing arrow ends that arrow update the same way).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/physics/physics.h"

class TruckRescue : public engine::Component {
    ENGINE_METHODS(TruckRescue, engine::Component)
  public:
    engine::Ref<engine::SceneObject> CoinsParticles;  // coin burst effect, moved to each picked coin
    engine::Ref<engine::Transform> Arrow;             // direction arrow, turned toward Target
    engine::Ref<engine::Transform> Target;            // where the arrow points; set only in the scene

    // Repeating "UpdateArrow": first after 1 s, then every 0.5 s of game time.
    void on_start() override;
    // A "Coins" body: 100 coins, burst at the coin, "ResetParticle" in 1 s, coin off.
    void on_trigger_enter(engine::Collider& other) override;

    // Arrow on and turned toward Target when Target lives; arrow off otherwise.
    void UpdateArrow();
    // Coin burst off.
    void ResetParticle();
};
