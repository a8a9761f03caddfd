// The minimap kit: our stand-in for the on-screen map that shows the player a top-down view and the route
// from where they are to where the objective is.
//
// Three components. A Route holds the two world points of the route (start and destination transforms)
// that game code points at the player's rig and the objective marker. A MinimapCamera is a top-down
// orthographic view of the ground, optionally riding above a target transform. A MinimapRenderer sits on
// the on-screen minimap (a UI element) and shows the view of one camera at a time; switching its object
// off and on hides and shows the minimap and keeps the camera and route it shows.
//
// Drawing: this kit draws nothing. route_layout() works out, in the renderer's screen rectangle, the part
// of the route line that lies inside it and where the start and destination icons go (an end outside the
// view is pinned to the border, so the player still sees which way to go); a window front end draws that.
//
// Ownership: every component belongs to its object; the kit holds other objects only through Ref, so a
// destroyed camera, route or end point simply reads absent. No game code is known here, nothing is saved,
// and nothing is logged. Main thread only.
#pragma once

#include <optional>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/ui/ui.h"

namespace kits::minimap {

// The route between two world points; either end may be absent.
class Route : public engine::Component {
  public:
    // Where the route begins (the player's rig); absent until game code points it somewhere.
    engine::Ref<engine::Transform> start;
    // Where the route ends (the current objective); absent until game code points it somewhere.
    engine::Ref<engine::Transform> destination;

    // True while both ends are present.
    bool complete() const { return start.alive() && destination.alive(); }
    // World distance between the two ends' positions, world units, >= 0; 0 when either end is absent.
    float straight_line_distance() const;
};

// A top-down orthographic view of the ground (the world's x-z plane), looking straight down.
//
// The view is centred under the camera's own object. While `target` is present, the camera moves its
// object to `height` above the target at the end of each frame (and turns the map with it when
// `turn_with_target`); without a target it stays where its object is.
class MinimapCamera : public engine::Component {
  public:
    // World units above the target at which the camera rides; any finite value (non-finite reads 0).
    float height = 50;
    // Half the ground distance shown from the view's centre to its top edge, world units; values below
    // 0.01 read as 0.01 and non-finite ones as the default 30.
    float size = 30;
    // The transform the camera follows; absent: the camera stays put.
    engine::Ref<engine::Transform> target;
    // Degrees clockwise (seen from above) from world +z to the world direction shown as up on the map;
    // non-finite reads 0.
    float heading = 0;
    // While following, the map's heading becomes the target's (its forward direction is shown as up).
    bool turn_with_target = false;

    // size as used: at least 0.01, finite.
    float effective_size() const;
    // The ground point at the view's centre (the camera object's x and z; y of the object).
    engine::Vector3 view_center() const;
    // A world point in view coordinates: (0, 0) at the centre, x = +-1 at the left and right edges and
    // y = +-1 at the bottom and top edges of a view of width/height `aspect` (non-positive or non-finite
    // reads 1). Points outside the view give values beyond +-1; the height of the point is ignored.
    engine::Vector2 view_point(engine::Vector3 world, float aspect = 1) const;
    // Moves the object above the target now (and turns it to look down); does nothing without a target.
    void follow();

    // Lifecycle: follows the target after everything has moved this frame.
    void on_late_frame() override;
};

// One icon of the route on the minimap.
struct RouteIcon {
    // Centre of the icon, in the units of the rectangle it was laid out in.
    engine::Vector2 position;
    // The end lies outside the view: the icon sits on the border on the way to it.
    bool pinned = false;
};

// What the minimap draws for a route, in the units of the rectangle it was laid out in.
struct RouteLayout {
    // Some part of the line from start to destination lies in the rectangle (both ends present).
    bool line_visible = false;
    // That part: from the start side to the destination side; meaningful only when line_visible.
    engine::Vector2 line_from;
    engine::Vector2 line_to;
    // Icons of the ends that are present (an absent end has none).
    std::optional<RouteIcon> start_icon;
    std::optional<RouteIcon> destination_icon;
};

// Where a world point falls in `rect` as seen by `camera` (the view fills the rectangle, its aspect taken
// from the rectangle); outside the rectangle for points outside the view. An empty rect gives its corner.
engine::Vector2 project_to_rect(const MinimapCamera& camera, engine::Vector3 world,
                                const engine::UiBox& rect);
// The route's line clipped to `rect` and its end icons held inside it (see RouteLayout); an empty rect
// gives an empty layout.
RouteLayout layout_route(const Route& route, const MinimapCamera& camera, const engine::UiBox& rect);

// The on-screen minimap: shows the view of one camera and the route laid over it. Its object is a UI
// element (a UiRect is added on wake when it has none).
class MinimapRenderer : public engine::Component {
  public:
    // Shows this camera's view from now on.
    void show_camera(MinimapCamera& camera) { camera_ = engine::Ref<MinimapCamera>(camera); }
    // Same, by reference; an empty Ref shows no view.
    void set_camera(engine::Ref<MinimapCamera> camera) { camera_ = camera; }
    // The camera shown; absent when none was set or it has been destroyed.
    engine::Ref<MinimapCamera> current_camera() const { return camera_; }

    // The route drawn over the view; an empty Ref draws none.
    void set_route(engine::Ref<Route> route) { route_ = route; }
    engine::Ref<Route> route() const { return route_; }

    // True while the minimap is on screen (enabled on an object active in the hierarchy).
    bool visible() const { return is_active_and_enabled(); }
    // The route as drawn now, in screen pixels of this element's rectangle; empty without a live camera,
    // a live route or a UiRect.
    RouteLayout route_layout() const;

    // Lifecycle: makes sure the object is a UI element.
    void on_wake() override;

  private:
    engine::Ref<MinimapCamera> camera_;
    engine::Ref<Route> route_;
};

}  // namespace kits::minimap
