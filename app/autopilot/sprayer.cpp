#include "app/autopilot/sprayer.h"

#include <array>
#include <cmath>
#include <limits>

#include "app/autopilot/world_view.h"
#include "engine/core/layers.h"

namespace app::autopilot {

namespace {

using engine::Vector2;

// Degrees added to the straight aim, tried in turn while the jet shows no progress.
constexpr std::array<float, 11> kSweep{0, 3, -3, 6, -6, 10, -10, 15, -15, 22, -22};
constexpr float kOnAim = 1.0f;       // degrees: close enough to stop turning
constexpr double kWaitForJet = 1.2;  // s of game time on one aim before trying the next
constexpr float kSight = 25;         // m: fires farther away are not the one in front of him

}  // namespace

void Sprayer::reset() {
    fire_ = {};
    fire_pos_.reset();
    sweep_ = 0;
    aligned_since_ = -1;
    last_choice_ = -1;
    last_percent_.reset();
    rising_at_ = -1;
}

bool Sprayer::choose_fire(const RigSeen& rig) {
    const int fire_layer = WorldLayers::current().fire;
    const Vector2 pos = ground(rig.position);
    float best = std::numeric_limits<float>::infinity();
    fire_ = {};
    fire_pos_.reset();
    for (const DrawnShape& d : drawn_shapes(rig.object.get())) {
        if (d.layer != fire_layer) continue;
        const float dist = Vector2::distance(pos, d.ground_center());
        if (dist < best && dist <= kSight) {
            best = dist;
            fire_ = d.object;
            fire_pos_ = d.center;
        }
    }
    return fire_pos_.has_value();
}

int Sprayer::step(const RigSeen& rig, std::optional<float> percent, double now) {
    // A fire that went out (or was never chosen) is looked for again, at most twice a second.
    const engine::SceneObject* f = fire_.get();
    if ((!f || !f->active_in_hierarchy()) && (last_choice_ < 0 || now - last_choice_ >= 0.5)) {
        last_choice_ = now;
        if (!choose_fire(rig)) return 0;
        sweep_ = 0;
        aligned_since_ = -1;
    }
    if (!fire_pos_) return 0;

    const float yaw = heading_of({rig.forward.x, rig.forward.z});
    // The bar stays up once shown; only a rising figure says the jet is on the fire now.
    if (percent && (!last_percent_ || *percent > *last_percent_)) rising_at_ = now;
    last_percent_ = percent;
    if (rising_at_ >= 0 && now - rising_at_ < kWaitForJet) {
        aligned_since_ = now;
        return 0;
    }
    const float want =
        heading_of(ground(*fire_pos_) - ground(rig.position)) + kSweep[static_cast<std::size_t>(sweep_)];
    const float err = engine::mathf::delta_angle(yaw, want);
    if (std::fabs(err) > kOnAim) {
        aligned_since_ = -1;
        return err > 0 ? 1 : -1;
    }
    if (aligned_since_ < 0) aligned_since_ = now;
    if (now - aligned_since_ >= kWaitForJet) {
        sweep_ = (sweep_ + 1) % static_cast<int>(kSweep.size());
        aligned_since_ = -1;
    }
    return 0;
}

}  // namespace app::autopilot
