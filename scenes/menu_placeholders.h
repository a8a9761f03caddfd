// The scenes "MainMenu" and "SelectionScene" in their plain form: a canvas and a title each, so the scene
// flow can be walked end to end before the screens themselves are authored.
//
// Data only. Must not: create the audio service, the advertising facade or anything of a later screen.
#pragma once

namespace scenes {

// Builds "MainMenuCanvas" with the title "Main Menu".
void build_main_menu_scene();
// Builds "SelectionCanvas" with the title "Select Your Vehicle".
void build_selection_scene();

}  // namespace scenes
