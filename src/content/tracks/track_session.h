#pragma once
// A circuit with cars on it and nothing else: physics, artificial drivers, trigger volumes and the
// track aids (reset points, fall zone, overturn volumes). Used headless to check the circuits and to
// measure the simulation; the race scenes put the same pieces together as components.
#include <memory>
#include <string>
#include <vector>

#include "content/tracks/track_build.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/vehicle.h"

namespace content {

class TrackSession {
  public:
    static constexpr float fixed_step = 0.02f;

    struct Crossing {
        int car = 0;
        std::size_t object = 0;  // index into the track's objects
        float time = 0.0f;
    };

    struct Car {
        std::string collider_name;
        std::unique_ptr<platform::Vehicle> vehicle;
        std::unique_ptr<platform::AiDriver> driver;
        platform::SensorId front{};
        platform::SensorId roof{};
        platform::Pose reset_pose{};
        float overturn_time = 0.0f;
        int resets = 0;
        int falls = 0;
    };

    explicit TrackSession(const BuiltTrack& track, platform::PhysicsWorld::Settings settings = {});
    ~TrackSession();

    // Puts a car on the grid slot `slot` ("PosicionCarro_Usr", ...) driven by an artificial driver.
    int add_car(const platform::VehicleSpec& params, platform::TorqueCurve curve, const std::string& slot,
                platform::AiSettings ai, std::string collider_name);

    void step();
    float time() const { return time_; }
    const BuiltTrack& track() const { return track_; }
    platform::PhysicsWorld& world() { return world_; }
    Car& car(int i) { return cars_.at(static_cast<std::size_t>(i)); }
    std::size_t car_count() const { return cars_.size(); }
    const std::vector<Crossing>& crossings() const { return crossings_; }

  private:
    void reset(Car& car);

    const BuiltTrack& track_;
    platform::PhysicsWorld world_;
    TrackPhysics physics_;
    std::vector<Car> cars_;
    std::vector<Crossing> crossings_;
    std::vector<platform::TriggerContact> events_;
    float time_ = 0.0f;
};

}  // namespace content
