// The main menu's cross-promotion strip: the studio's other games, shown one at a time.
//
// Each time its object is switched on it starts again from entry 0: entry i on for 1.5 s of game time,
// then every entry off, then the next, going back to entry 0 after entry 3. Only entries 0 to 3 are ever
// shown; later ones are only switched off. With fewer than four entries each shows once and the strip ends
// with all off; with none it ends at once. Switching the object off ends the cycle.
//
// Owns nothing: the entries are scene objects of the strip. Must not: open links itself (the entries'
// buttons do, through the menu).
#pragma once

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

class CrossPromotionManager : public engine::Component {
    ENGINE_METHODS(CrossPromotionManager, engine::Component)
  public:
    // The promotion objects in the order they are shown (scene data).
    engine::Array<engine::Ref<engine::SceneObject>> games;

    // Starts the cycle from entry 0.
    void on_enable() override;

  private:
    engine::Sequence ShowGames();
};
