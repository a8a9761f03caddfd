// What the player sees on the screen: the controls and buttons a finger can reach, the texts shown, the
// objective the minimap points at, and the rig the camera follows.
//
// A look (Eyes::look()) takes in the whole canvas in one walk of the UI and is meant for a few times a
// second; see_rig() reads only the camera and the rig it follows and is cheap enough for every frame.
//
// What the autopilot may know comes only from here and from the drawn world (world_view.h): the canvas
// (active, drawn, on-screen rectangles, texts, interactable), the on-screen controls by what they do (the
// picture on a hold button says which key or pedal it is), the minimap route's destination while the
// minimap shows (else the marker ring drawn on the floor), and the rig seen through the main camera. No game
// component's state is read.
//
// Values only; the Refs read absent once their objects go. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/media/render.h"
#include "engine/ui/ui.h"

namespace app::autopilot {

// What an on-screen control does.
enum class ControlKind {
    Other,
    Stick,      // the walking stick (two axes: sideways, forward)
    LookPad,    // drag area that turns the view
    TurnRight,  // hold to turn on the spot (while walking is off)
    TurnLeft,
    SteerLeft,  // vehicle pedals and steering
    SteerRight,
    Throttle,
    Brake,
    Wheel,       // a stick that steers only
    TiltSlider,  // a tilt stand-in: a slider from full left to full right
    LiftUp,      // helicopter
    LiftDown,
    FlyForward,
    FlyBack,
    FlyLeft,
    FlyRight,
};

struct Control {
    ControlKind kind = ControlKind::Other;
    engine::Ref<engine::SceneObject> object;
    engine::UiBox rect;  // screen pixels
};

struct ButtonSeen {
    engine::Ref<engine::Button> button;
    std::string name;
    std::string label;
    engine::UiBox rect;  // screen pixels
};

// The kind of rig on screen: the firefighter, a truck, or any other body of the player's (the helicopter).
enum class Role { None, Walker, Truck, Helicopter };

struct RigSeen {
    Role role = Role::None;
    engine::Ref<engine::SceneObject> object;
    engine::Ref<engine::Camera> camera;  // the view it is seen through
    engine::Vector3 position;
    engine::Vector3 forward{0, 0, 1};
    // The view's flat forward and right on the ground (unit; the walker's stick turns with them).
    engine::Vector2 view_forward{0, 1};
    engine::Vector2 view_right{1, 0};
};

// One look at the canvas.
struct Screen {
    std::vector<Control> controls;       // reachable on-screen controls, in draw order
    std::vector<ButtonSeen> buttons;     // reachable, interactable buttons, in draw order
    std::vector<std::string> texts;      // every text shown, in draw order
    bool level_completed = false;        // "Level Completed" shows
    bool level_failed = false;           // "Level Failed" shows
    std::optional<float> spray_percent;  // a "NNN%" progress shows (the water jet on a fire)
    // The objective: the one the minimap points at, while the minimap shows and its marker is drawn; with no
    // minimap shown, the marker ring seen lying on the floor (the nearest to the view).
    std::optional<engine::Vector3> marker;

    const Control* find(ControlKind kind) const;
    // The first button whose label is one of `labels`.
    const ButtonSeen* button_labelled(std::initializer_list<std::string_view> labels) const;
    bool shows_text(std::string_view text) const;
};

// Looks at the screen, keeping track of the on-screen minimap between looks (found once, then only checked).
class Eyes {
  public:
    // One look at the canvas; `now` is real time in seconds. Without `look_for_ring` the floor is not
    // searched for a marker ring when no minimap shows (nothing on screen could walk to it).
    Screen look(double now, bool look_for_ring = true);
    // Forgets what it kept (a new scene).
    void forget();

  private:
    std::optional<engine::Vector3> minimap_marker(double now);
    // The minimap found is on screen.
    bool minimap_shows() const;
    engine::Ref<engine::Component> minimap_;  // the on-screen minimap
    double searched_at_ = -1;                 // when it last looked for one
};

// The player's rig: the body on the layers "Player", "Vehicle" or "Helicopter" that is switched on, seen
// through the main camera (walks the loaded objects).
RigSeen see_rig();
// Updates the pose of a rig seen before, through the same camera; false (and the role None) once that
// camera or rig is no longer on. Cheap: for every frame between looks.
bool refresh_rig(RigSeen& rig);

// A reading of "NNN%" (three or more digits and a percent sign), else nothing.
std::optional<float> read_percent(std::string_view text);
// The labels of buttons that close a panel.
bool is_close_label(std::string_view label);

}  // namespace app::autopilot
