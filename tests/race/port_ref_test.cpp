// A port reference answers with the port while its component lives, and with nothing once the
// component or its object is gone.
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "race/port_ref.h"

namespace {

struct SpeedPort {
    virtual ~SpeedPort() = default;
    virtual float speed() const = 0;
};

// The port comes second among the bases, so the port's address is not the component's.
struct Meter : platform::Component, SpeedPort {
    float speed() const override { return 12.5f; }
};

TEST(PortRef, ThePortWhileItsComponentLivesThenNothing) {
    platform::Engine engine{std::make_unique<platform::HeadlessBackend>()};
    struct Case {
        const char* what;
        bool whole_object;
    };
    for (const Case c : {Case{"the component destroyed", false}, Case{"its object destroyed", true}}) {
        platform::SceneObject& car = engine.create_object("car");
        Meter& meter = car.add<Meter>();
        const PortRef<SpeedPort> ref(&meter);
        ASSERT_EQ(ref.get(), static_cast<SpeedPort*>(&meter)) << c.what;
        EXPECT_EQ(ref->speed(), 12.5f) << c.what;
        engine.run_frame();
        EXPECT_TRUE(ref) << c.what;
        if (c.whole_object) {
            car.destroy();
        } else {
            meter.destroy();
        }
        EXPECT_EQ(ref.get(), nullptr) << c.what;
        engine.run_frame();
        EXPECT_EQ(ref.get(), nullptr) << c.what;
        EXPECT_FALSE(ref) << c.what;
    }
    EXPECT_EQ(PortRef<SpeedPort>(nullptr).get(), nullptr);
}

}  // namespace
