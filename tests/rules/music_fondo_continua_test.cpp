/*
 * Checks that background music carries on across scene changes with a single player. The scenes
 * registered in SetUp create music objects when the engine loads them; the first becomes
 * cls_MusicaFondoContinua's instance and outlives its scene, and later ones are destroyed. The
 * tests load scenes in turn, run frames so that destroyed objects are swept, and then look at the
 * instance, its playback position and the number of music objects left.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/backend/headless/headless_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "rules/cls_MusicaFondoContinua.h"

namespace {

constexpr const char* kClip = "Musica/Menu";

// The audio source is added and filled in before the music component, so the component finds a
// source with a clip when it joins the object.
void objeto_musica(platform::Scene& escena, const char* nombre) {
    platform::SceneObject& o = escena.create_object(nombre);
    platform::AudioSource& audio = o.add<platform::AudioSource>();
    audio.clip = kClip;
    audio.loop = true;
    o.add<cls_MusicaFondoContinua>();
}

class MusicaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::AudioClip clip;
        // Silence is enough, as only the position is checked. The clip is far longer than the
        // frames run here, so looping cannot set the position back and spoil the comparison.
        clip.samples.assign(44100 * 20, 0.0f);  // 20 s
        motor_->resources().add_audio_clip(kClip, clip);
        auto& escenas = motor_->scenes();
        // Registering only stores the builder; the objects come into being on load, which is why
        // the copies meet an instance that already exists.
        escenas.register_scene("screen_Principal",
                               [](platform::Scene& s) { objeto_musica(s, "MusicaFondo"); });
        escenas.register_scene("screen_Eventos", [](platform::Scene& s) {
            objeto_musica(s, "MusicaFondoCopia");
            s.create_object("Canvas");
        });
        escenas.register_scene("X001", [](platform::Scene& s) { s.create_object("Pista"); });
        escenas.register_scene("DosCopias", [](platform::Scene& s) {
            objeto_musica(s, "Primera");
            objeto_musica(s, "Segunda");
        });
    }

    // A destroyed object stays among the roots until the frame ends, so it has to be skipped here
    // for the count to be right before the sweep.
    int objetos_con_musica() const {
        int n = 0;
        for (const auto& r : motor_->scene().roots()) {
            n += (!r->is_destroyed() && r->get<cls_MusicaFondoContinua>() != nullptr) ? 1 : 0;
        }
        return n;
    }

    // Each test gets its own engine, and its end also clears the static instance. The first test's
    // check for null depends on that.
    std::unique_ptr<platform::Engine> motor_ = std::make_unique<platform::Engine>(std::make_unique<platform::HeadlessBackend>());
};

TEST_F(MusicaTest, FirstObjectBecomesInstanceAndStartsItsMusic) {
    EXPECT_EQ(cls_MusicaFondoContinua::Instancia(), nullptr);
    motor_->load_scene_now("screen_Principal");
    cls_MusicaFondoContinua* instancia = cls_MusicaFondoContinua::Instancia();
    ASSERT_NE(instancia, nullptr);
    EXPECT_EQ(instancia->owner().name(), "MusicaFondo");
    EXPECT_TRUE(instancia->owner().survives_scene_load());
    ASSERT_NE(instancia->audio(), nullptr);
    EXPECT_TRUE(instancia->audio()->is_playing());
}

// The copy a later scene carries goes at once; the first music plays on, from where it was.
TEST_F(MusicaTest, CopyInNextSceneIsDestroyedAndSurvivorPlaysOn) {
    motor_->load_scene_now("screen_Principal");
    cls_MusicaFondoContinua* instancia = cls_MusicaFondoContinua::Instancia();
    motor_->run_frames(30);
    const double posicion = instancia->audio()->position();
    ASSERT_GT(posicion, 0.5);

    // No frame runs between this load and the first count, which shows that the copy stops
    // counting before the sweep removes it.
    motor_->load_scene_now("screen_Eventos");
    EXPECT_EQ(cls_MusicaFondoContinua::Instancia(), instancia);
    // Destroyed when created: gone for the scene at once, swept at the end of the frame.
    EXPECT_EQ(objetos_con_musica(), 1);
    motor_->run_frame();
    EXPECT_EQ(motor_->scene().find("MusicaFondoCopia"), nullptr);
    EXPECT_EQ(objetos_con_musica(), 1);
    EXPECT_NE(motor_->scene().find("MusicaFondo"), nullptr);
    EXPECT_NE(motor_->scene().find("Canvas"), nullptr);
    EXPECT_TRUE(instancia->audio()->is_playing());
    EXPECT_GT(instancia->audio()->position(), posicion);

    // A race scene has no copy; the survivor is still there for the race to stop.
    motor_->load_scene_now("X001");
    motor_->run_frame();
    EXPECT_EQ(cls_MusicaFondoContinua::Instancia(), instancia);
    EXPECT_NE(motor_->scene().find("MusicaFondo"), nullptr);
    instancia->audio()->stop();
    motor_->load_scene_now("screen_Eventos");
    motor_->run_frame();
    EXPECT_EQ(objetos_con_musica(), 1);
    EXPECT_FALSE(instancia->audio()->is_playing()) << "a copy must not restart the stopped music";
}

// With two music objects in one scene, creation order decides: the first built is kept.
TEST_F(MusicaTest, SecondCopyInTheSameSceneIsDestroyed) {
    motor_->load_scene_now("DosCopias");
    motor_->run_frame();
    ASSERT_NE(cls_MusicaFondoContinua::Instancia(), nullptr);
    EXPECT_EQ(cls_MusicaFondoContinua::Instancia()->owner().name(), "Primera");
    EXPECT_EQ(motor_->scene().find("Segunda"), nullptr);
    EXPECT_EQ(objetos_con_musica(), 1);
}

TEST_F(MusicaTest, InstanceIsForgottenWhenItsEngineGoes) {
    motor_->load_scene_now("screen_Principal");
    ASSERT_NE(cls_MusicaFondoContinua::Instancia(), nullptr);
    // The instance is a static pointer to an object the engine owns, so it must be null afterwards
    // or it would point at freed memory.
    motor_.reset();
    EXPECT_EQ(cls_MusicaFondoContinua::Instancia(), nullptr);
}

}  // namespace
