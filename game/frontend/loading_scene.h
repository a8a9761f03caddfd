// The component of the scene "Loading", through which every scene change passes.
//
// Each visit frees unreferenced assets, clears the download cache, sets the listener's master volume to 1
// (leaving its pause alone), decides its target and fills the progress bar over 2 s of game time before
// opening it. The target is GameConstant::LoadedScene, except on the first visit of the process, which
// always opens "MainMenu". Callers store the target and load "Loading"; nothing else is passed.
//
// Owns nothing: the progress bar is a scene image it only references. Holds no state between visits.
// Must not: write LoadedScene, or open anything before the fill has completed.
#pragma once

#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class LoadingScene : public engine::Component {
    ENGINE_METHODS(LoadingScene, engine::Component)
  public:
    // The scene this visit opens; decided when the component starts.
    std::string loadscenename;
    // The progress bar (scene data); its fill goes from its current value to 1 over 2 s.
    engine::Ref<engine::Image> Loadingfiller;

    // Memory, volume, the target, then the fill whose completion calls LoadScene. A missing progress bar
    // ends the start after the target was decided (one error line), so nothing opens.
    void on_start() override;
    // Loads the scene named in loadscenename (an unknown name: the engine's error line, no change).
    void LoadScene();
};

// The scene change every caller after the splash makes: GameConstant::LoadedScene := target, then the
// scene "Loading" is loaded at the end of this frame; the loading scene opens the target 2 s later.
void change_scene(const std::string& target);
