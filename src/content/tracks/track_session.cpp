/*
 * Runs AI-driven cars on one built track at a fixed time step. add_car gives a car its vehicle,
 * driver and two sensors; step() lets the drivers act, advances the physics, then traces trigger
 * contacts back to a car and a track object to record crossings and decide on resets. The track is
 * held by reference and must outlive the session.
 */
#include "content/tracks/track_session.h"

#include <algorithm>

namespace content {

TrackSession::TrackSession(const BuiltTrack& track, platform::PhysicsWorld::Settings settings)
    : track_(track), world_(settings) {
    physics_ = add_track_to_world(track_, world_);
}

TrackSession::~TrackSession() = default;

// Returns the index that car() takes. A later add_car may reallocate cars_, so keep the index and
// not a Car reference.
int TrackSession::add_car(const platform::VehicleSpec& params, platform::TorqueCurve curve,
                          const std::string& slot, platform::AiSettings ai, std::string collider_name) {
    const TrackObject& grid = track_.object(slot);
    Car car;
    car.collider_name = std::move(collider_name);
    car.vehicle = std::make_unique<platform::Vehicle>(world_, params, grid.pose);
    car.vehicle->set_torque_curve(std::move(curve));
    car.driver = std::make_unique<platform::AiDriver>(track_.waypoints, ai);
    // With h.z = 2 the front box is centred at z 1.2 with half length 0.8, so it covers 0.4 to 2.0
    // and ends level with the body.
    const glm::vec3 h = params.body_half_extents;
    // Front collider across the bonnet; roof sensor just above the roof.
    car.front = world_.add_sensor({car.collider_name,
                                   car.vehicle->body(),
                                   {{0.0f, params.centre_of_mass_drop, h.z * 0.6f}},
                                   {h.x, h.y, h.z * 0.4f},
                                   track_layer::car_front});
    car.roof = world_.add_sensor({car.collider_name + "_roof",
                                  car.vehicle->body(),
                                  {{0.0f, params.centre_of_mass_drop + h.y + 0.1f, 0.0f}},
                                  {h.x * 0.6f, 0.1f, h.z * 0.6f},
                                  track_layer::car_roof});
    car.reset_pose = grid.pose;
    cars_.push_back(std::move(car));
    return static_cast<int>(cars_.size()) - 1;
}

// Clears overturn_time too, or the next overturn contact would trigger another reset at once.
void TrackSession::reset(Car& car) {
    car.vehicle->reset_to(car.reset_pose);
    car.driver->restart(track_.waypoints->project(car.reset_pose.position));
    car.overturn_time = 0.0f;
    ++car.resets;
}

void TrackSession::step() {
    for (Car& c : cars_) {
        c.driver->update(*c.vehicle, fixed_step);
    }
    world_.step(fixed_step);
    time_ += fixed_step;
    events_.clear();
    world_.drain_trigger_events(events_);
    // Resets wait until the contacts are handled, so a car restarts once per step at most and uses
    // a reset point entered in that same step.
    std::vector<bool> reset_now(cars_.size(), false);
    for (const auto& e : events_) {
        const auto car_it = std::find_if(cars_.begin(), cars_.end(), [&](const Car& c) {
            return c.front == e.sensor || c.roof == e.sensor;
        });
        if (car_it == cars_.end()) {
            continue;
        }
        const auto ci = static_cast<std::size_t>(car_it - cars_.begin());
        // The trigger's position doubles as the object's index, so physics_.triggers must keep the
        // order of track_.objects.
        const auto oi = static_cast<std::size_t>(
            std::find(physics_.triggers.begin(), physics_.triggers.end(), e.trigger) -
            physics_.triggers.begin());
        const TrackObject& o = track_.objects[oi];
        if (e.entered) {
            crossings_.push_back({static_cast<int>(ci), oi, time_});
            if (o.kind == TrackObjectKind::reset_point) {
                car_it->reset_pose = o.pose;
            }
        }
        if (o.kind == TrackObjectKind::fall_zone) {
            ++car_it->falls;
            reset_now[ci] = true;
        }
        if (o.kind == TrackObjectKind::overturn_volume) {
            // Adds 0.02 s per contact, so about 300 contacts pass the limit; separate spells add
            // up until a reset.
            car_it->overturn_time += fixed_step;
            if (car_it->overturn_time > 6.0f) {
                reset_now[ci] = true;
            }
        }
    }
    for (std::size_t i = 0; i < cars_.size(); ++i) {
        if (reset_now[i] || cars_[i].driver->wants_reset()) {
            reset(cars_[i]);
        }
    }
}

}  // namespace content
