// The scene "Loading": a full-screen canvas with a title and the progress bar, and the LoadingScene
// component that frees memory, resets the master volume and opens the next scene once the bar is full.
//
// Data only: no game logic lives here. Must not: create the audio service or the advertising facade
// (both come from the splash and survive every load).
#pragma once

namespace scenes {

// Builds "LoadingCanvas" (background, title "Loading...", the bar frame and the "Loadingfiller" image,
// horizontal fill starting empty) and the "LoadingScene" object wired to the filler.
void build_loading_scene();

}  // namespace scenes
