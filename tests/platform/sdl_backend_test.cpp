/*
 * Runs whole engines on the SDL backend with a hidden window on the offscreen video driver and
 * checks what comes out: screenshot pixels, input state, window sizes and mixer voices. A test
 * builds an engine, pushes SDL events or changes components, runs frames so that these take
 * effect, and then reads the result. SDL's event queue and the environment variables that choose
 * its drivers belong to the process, not to one engine. Drivers must therefore be chosen before a
 * backend is created, and tests that pick another audio driver set it to "dummy" afterwards.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/audio/sound_clips.h"
#include "platform/backend/sdl/png_file.h"
#include "platform/backend/sdl/sdl_audio_mixer.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/directional_light.h"
#include "platform/render/mesh_builders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shadow_projector.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "sdl_audio_analysis.h"

using namespace platform;
using namespace platform::sdl;

namespace {

std::unique_ptr<Engine> make_engine(int width, int height, bool audio = false, bool allow_fullscreen = true) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // The last argument 0 keeps an audio driver that is already set, unlike the video driver
    // above, which is overwritten. The test without a sound card depends on this: its unknown
    // driver name would otherwise be replaced here.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    SdlBackendOptions options;
    options.window.width = width;
    options.window.height = height;
    options.window.hidden = true;
    // With neither vsync nor a frame cap, frames run as fast as they can, so run_for(1.5) need not
    // take that long on the clock.
    options.window.vsync = false;
    options.frame_cap = false;
    options.audio = audio;
    options.allow_fullscreen = allow_fullscreen;
    return std::make_unique<Engine>(std::make_unique<SdlBackend>(options));
}

// Rotation that turns the forward axis, +z in this left-handed setup, from one point towards
// another. The points must differ and must not lie straight above each other, or the direction has
// no length or is parallel to the up vector.
glm::quat looking(glm::vec3 from, glm::vec3 to) {
    return glm::quatLookAtLH(glm::normalize(to - from), glm::vec3(0, 1, 0));
}

Material plain(glm::vec4 colour, MaterialKind kind = MaterialKind::opaque) {
    Material m;
    m.colour = colour;
    m.kind = kind;
    return m;
}

// r is in canvas units from the parent's corner. The canvas is 1280 x 720, so in the 320 x 180
// windows used here four units make one pixel.
SceneObject& widget(Engine& engine, SceneObject& parent, const char* name, UiRect r) {
    SceneObject& o = engine.create_object(name, &parent);
    auto& rt = o.add<RectTransform>();
    rt.set_fixed({0, 0}, {r.x, r.y}, {r.width, r.height});
    rt.pivot = {0, 0};
    return o;
}

// A few lit boxes on a ground with a blob shadow and a lamp, a title and a button.
struct TestScene {
    // Both pointers are set by build() and refer to objects the engine owns, so they must not be
    // used after the engine is gone.
    Button* button = nullptr;
    SceneObject* button_object = nullptr;
    // Counted up by the button's callback, which makes it the tests' measure of completed presses.
    int presses = 0;

    // Fills an engine with the scene. The button's callback keeps `this`, so the TestScene has to
    // stay at its address as long as the engine may run that callback. The golden picture shows
    // this scene, so a visible change here needs a new reference.
    void build(Engine& engine) {
        Resources& res = engine.resources();
        res.add_material("Mat/Suelo", plain({0.45f, 0.45f, 0.42f, 1}));
        res.add_material("Mat/Rojo", plain({0.8f, 0.1f, 0.1f, 1}));
        res.add_material("Mat/Verde", plain({0.1f, 0.7f, 0.2f, 1}));
        res.add_material("Mat/Azul", plain({0.1f, 0.2f, 0.8f, 1}));
        Material lamp = plain({1.0f, 0.2f, 0.1f, 1}, MaterialKind::emissive);
        res.add_material("Mat/Luz", lamp);

        SceneObject& cam = engine.create_object("Main Camera");
        cam.set_local_position({0, 4, -9});
        // The first point repeats the camera's position above; change both together, or the camera
        // no longer looks at the middle of the scene.
        cam.set_local_rotation(looking({0, 4, -9}, {0, 0.5f, 0}));
        cam.add<Camera>().clear_colour = {0.45f, 0.62f, 0.85f, 1};

        SceneObject& sun = engine.create_object("Sol");
        // Only the direction matters for this light, so it is given as a look from the origin to a
        // point below it.
        sun.set_local_rotation(looking({0, 0, 0}, {-0.4f, -1.0f, 0.5f}));
        sun.add<DirectionalLight>();

        engine.create_object("Suelo").add<MeshRenderer>(std::make_shared<const Mesh>(make_quad({30, 30})),
                                                        "Mat/Suelo");
        // One mesh is shared by the three boxes. They are 1.5 high and placed at y = 0.75, half
        // their height, so they stand on the ground at y = 0.
        const auto box = std::make_shared<const Mesh>(make_box({1.5f, 1.5f, 1.5f}));
        const struct {
            const char* name;
            glm::vec3 at;
            const char* material;
        } boxes[] = {{"Caja1", {-2.5f, 0.75f, 0}, "Mat/Rojo"},
                     {"Caja2", {0, 0.75f, 1.5f}, "Mat/Verde"},
                     {"Caja3", {2.5f, 0.75f, 0}, "Mat/Azul"}};
        for (const auto& b : boxes) {
            SceneObject& o = engine.create_object(b.name);
            o.set_local_position(b.at);
            // Turned by 25 degrees so that the camera sees two differently lit sides of a box.
            o.set_local_rotation(glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 1, 0)));
            o.add<MeshRenderer>(box, b.material);
        }
        SceneObject& car = engine.create_object("Carro");
        car.set_local_position({0, 0.5f, -3});
        car.add<MeshRenderer>(std::make_shared<const Mesh>(make_box({1.0f, 0.4f, 0.2f})), "Mat/Luz");
        // Equal to the car's height of 0.5 set above, so the two belong together.
        car.add<ShadowProjector>().drop = 0.5f;

        SceneObject& canvas = engine.create_object("Canvas");
        canvas.add<Canvas>();
        SceneObject& title = widget(engine, canvas, "txt_Titulo", {0, 20, 1280, 120});
        auto& label = title.add<TextLabel>("Circuito");
        label.font_size = 96;
        label.bold = true;
        label.alignment = TextAnchor::middle_center;
        // The pointer positions (160, 150) and (115, 140) in the tests are worked out from this
        // rectangle and must follow if it moves.
        button_object = &widget(engine, canvas, "btn_Play", {440, 540, 400, 120});
        button_object->add<Image>().colour = {0.2f, 0.3f, 0.6f, 1};
        button = &button_object->add<Button>([this] { ++presses; });
        SceneObject& caption = engine.create_object("txt_Play", button_object);
        caption.add<RectTransform>().set_stretch();
        auto& text = caption.add<TextLabel>("Jugar");
        text.font_size = 64;
        text.alignment = TextAnchor::middle_center;
    }
};

// Puts a left button event into SDL's queue at a window pixel position, not a canvas one. Nothing
// happens until the next run_frame() takes it from there, so a press and its release are normally
// given a frame each.
void push_mouse_button(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// Fills in the scancode but leaves the key symbol at zero, so these tests exercise the mapping by
// physical key. Like the mouse events, it waits for the next frame.
void push_key(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// Points at the four bytes red, green, blue and alpha of one pixel. Rows lie one after another: in
// a picture 320 wide, (115, 140) starts at (140 x 320 + 115) x 4 = 179660. The position must be
// inside the picture, and the pointer lasts no longer than the picture does.
const std::uint8_t* pixel(const Picture& p, int x, int y) {
    return p.rgba.data() + (static_cast<std::size_t>(y) * p.width + x) * 4;
}

// Goes through a PNG file and back, so it also covers the writing and reading of pictures. The
// process id in the name keeps test processes that run at the same time from sharing a file. At
// least one frame must have been presented, or save_screenshot() throws.
Picture screenshot(Engine& engine, const std::string& name) {
    const auto file =
        std::filesystem::temp_directory_path() / ("circuito_" + std::to_string(getpid()) + name);
    engine.backend().save_screenshot(engine, file);
    Picture p = read_png(file);
    std::filesystem::remove(file);
    return p;
}

}  // namespace

// The reference picture was made by this test on Mesa's llvmpipe and checked by eye; another
// rasteriser may differ by a little along edges, which the tolerance absorbs. Set
// CIRCUITO_UPDATE_GOLDEN=1 to write a new reference after a deliberate change of the look.
TEST(SdlBackend, SceneAndWidgetsMatchTheGoldenImage) {
    auto engine = make_engine(320, 180);
    TestScene scene;
    scene.build(*engine);
    engine->run_frames(2);
    const Picture actual = screenshot(*engine, "golden.png");
    ASSERT_EQ(actual.width, 320);
    ASSERT_EQ(actual.height, 180);

    const std::filesystem::path golden =
        std::filesystem::path(CIRCUITO_SOURCE_DIR) / "tests/golden/sdl_boxes_label_button.png";
    // When the variable is set, the new reference is written first and the test then goes on to
    // compare against it.
    if (std::getenv("CIRCUITO_UPDATE_GOLDEN") != nullptr)
        write_png(golden, actual);
    ASSERT_TRUE(std::filesystem::exists(golden)) << "no reference picture at " << golden;
    const Picture expected = read_png(golden);
    // Equal sizes are required before the loop, which walks both byte arrays with one index.
    ASSERT_EQ(expected.width, actual.width);
    ASSERT_EQ(expected.height, actual.height);
    std::size_t off = 0;
    double total = 0;
    for (std::size_t i = 0; i < actual.rgba.size(); ++i) {
        const int d = std::abs(int(actual.rgba[i]) - int(expected.rgba[i]));
        total += d;
        if (d > 24)
            ++off;
    }
    // This counts channel values: 320 x 180 x 4 = 230400. The test fails when more than 230400 /
    // 200 = 1152 of them are off by more than 24, or when the mean difference exceeds 1.5. The
    // first limit catches a local change, the second a slight shift of the whole picture.
    const auto pixels = actual.rgba.size();
    if (off > pixels / 200 || total / pixels > 1.5) {
        const auto kept = std::filesystem::path(CIRCUITO_BIN_DIR) / "sdl_boxes_label_button_actual.png";
        write_png(kept, actual);
        FAIL() << off << " channel values differ by more than 24, mean difference " << total / pixels
               << "; this run's picture is at " << kept;
    }
}

TEST(SdlBackend, MouseAndTouchPressButtonsThroughTheSamePathAsTests) {
    auto engine = make_engine(320, 180);
    TestScene scene;
    scene.build(*engine);
    engine->run_frame();
    // The button covers canvas 440..840 x 540..660: window pixels 110..210 x 135..165.
    push_mouse_button(160, 150, true);
    engine->run_frame();
    push_mouse_button(160, 150, false);
    engine->run_frame();
    EXPECT_EQ(scene.presses, 1);

    // Down on the button and up elsewhere is no press.
    push_mouse_button(160, 150, true);
    engine->run_frame();
    push_mouse_button(20, 20, false);
    engine->run_frame();
    EXPECT_EQ(scene.presses, 1);

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL gives touch positions as fractions of the window: 0.5 x 320 = 160 and 150 / 180 x 180 =
    // 150, the same spot as the mouse presses.
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 150.0f / 180.0f;
    SDL_PushEvent(&finger);
    engine->run_frame();
    // The event is reused, so the finger id stays 7 and the lift belongs to the same finger as the
    // touch.
    finger.type = SDL_FINGERUP;
    SDL_PushEvent(&finger);
    engine->run_frame();
    EXPECT_EQ(scene.presses, 2);

    // The same press and release that counted above must now leave the counter at 2.
    scene.button->interactable = false;
    push_mouse_button(160, 150, true);
    engine->run_frame();
    push_mouse_button(160, 150, false);
    engine->run_frame();
    EXPECT_EQ(scene.presses, 2) << "a disabled button takes no press";
}

TEST(SdlBackend, ButtonsLookHoveredPressedAndDisabled) {
    auto engine = make_engine(320, 180);
    TestScene scene;
    scene.build(*engine);
    // A spot of the button's plate clear of its caption.
    const auto plate_blue = [&](const std::string& name) {
        // The frame comes before the screenshot so that events and flags set by the caller are
        // already in the picture.
        engine->run_frame();
        // Blue is the third byte. The temporary picture lives until the end of this statement, so
        // the byte is read while its memory still exists.
        return int(pixel(screenshot(*engine, name), 115, 140)[2]);
    };
    const int normal = plate_blue("normal.png");
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 160;
    motion.motion.y = 150;
    SDL_PushEvent(&motion);
    const int hovered = plate_blue("hovered.png");
    push_mouse_button(160, 150, true);
    const int pressed = plate_blue("pressed.png");
    // The button is let go and the pointer moved away before the disabled look is measured, so
    // that neither a hover nor a held press can account for the colour.
    push_mouse_button(160, 150, false);
    engine->run_frame();
    // The comma expression sets x and then yields the event itself, whose address is passed. At x
    // = 5 the pointer is left of the button, which starts at pixel 110.
    SDL_PushEvent(&(motion.motion.x = 5, motion));
    engine->run_frame();
    scene.button->interactable = false;
    const int disabled = plate_blue("disabled.png");

    // The plate's blue is 0.6, and 0.6 x 255 = 153. Hovering darkens it and pressing darkens it
    // further, so the next two checks need no exact values.
    EXPECT_NEAR(normal, 153, 2);  // 0.6 of full blue
    EXPECT_LT(hovered, normal);
    EXPECT_LT(pressed, hovered);
    EXPECT_NE(disabled, normal);
}

TEST(SdlBackend, KeysBackQuitAndTiltFromTheSteeringKeys) {
    auto engine = make_engine(320, 180);
    Input& input = engine->input();
    push_key(SDL_SCANCODE_ESCAPE, true);
    engine->run_frame();
    EXPECT_TRUE(input.back_pressed());
    // The release of Escape and the press of A are queued together and arrive in the same frame.
    push_key(SDL_SCANCODE_ESCAPE, false);
    push_key(SDL_SCANCODE_A, true);
    engine->run_frame();
    EXPECT_FALSE(input.back_pressed());
    EXPECT_TRUE(input.key(Key::a));
    EXPECT_LT(input.tilt().x, 0.0f);
    // Full lean comes smoothly, settled within a second of held key.
    engine->run_for(1.5);
    EXPECT_FLOAT_EQ(input.tilt().x, -0.6f) << "held keys lean to the full emulated tilt and no further";
    // The tilt stays a unit vector while it leans: with x at -0.6 the other two components
    // together have length 0.8.
    EXPECT_NEAR(glm::length(input.tilt()), 1.0f, 1e-5f);
    push_key(SDL_SCANCODE_A, false);
    engine->run_for(1.5);
    // Compared exactly: after the key is let go the lean must reach zero, not just come close to
    // it.
    EXPECT_EQ(input.tilt().x, 0.0f);
    // With the keys at rest a tilt from elsewhere (the automation driver) stays.
    input.set_tilt({0.3f, 0.0f, -0.95f});
    engine->run_frame();
    EXPECT_FLOAT_EQ(input.tilt().x, 0.3f);

    struct Case {
        SDL_Scancode scancode;
        Key key;
    };
    // SDL's back key is expected to give the same Key as Escape, so both reach the game as one
    // key.
    const Case keys[] = {{SDL_SCANCODE_UP, Key::up},       {SDL_SCANCODE_W, Key::w},
                         {SDL_SCANCODE_SPACE, Key::space}, {SDL_SCANCODE_LSHIFT, Key::left_shift},
                         {SDL_SCANCODE_C, Key::c},         {SDL_SCANCODE_R, Key::r},
                         {SDL_SCANCODE_0, Key::digit_0},   {SDL_SCANCODE_9, Key::digit_9},
                         {SDL_SCANCODE_F12, Key::f12},     {SDL_SCANCODE_AC_BACK, Key::escape}};
    for (const auto& k : keys) {
        EXPECT_EQ(key_from_scancode(k.scancode), k.key) << SDL_GetScancodeName(k.scancode);
    }
    // A key without a counterpart in Key gives an empty optional rather than some default key.
    EXPECT_FALSE(key_from_scancode(SDL_SCANCODE_KP_7).has_value());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // A quit event raises a flag on the device service; run_frame() still returns normally and the
    // engine remains usable.
    engine->run_frame();
    EXPECT_TRUE(engine->services().device().quit_requested());
}

TEST(SdlBackend, OnADesktopTheGamesFullScreenRequestNeedsThePlayersLeave) {
    auto engine = make_engine(320, 180, false, /*allow_fullscreen=*/false);
    engine->run_frame();
    // The request asks for full screen, but this backend was made with allow_fullscreen off. The
    // size is still applied, so the result is an ordinary 1280 x 720 window. The window is checked
    // after the following frame.
    engine->services().screen().set_resolution(1280, 720, true, 30);
    engine->run_frame();
    auto* backend = engine->backend_as<SdlBackend>();
    EXPECT_FALSE(backend->window().fullscreen());
    EXPECT_EQ(backend->window().width(), 1280);
    EXPECT_EQ(backend->window().height(), 720);
    EXPECT_FALSE(engine->services().screen().fullscreen()) << "the screen reports the real window";
    EXPECT_EQ(engine->services().screen().width(), 1280);
}

TEST(SdlBackend, ResolutionsOfTheSettingsResizeTheWindowAndScreenshots) {
    auto engine = make_engine(320, 180);
    engine->run_frame();
    EXPECT_EQ(engine->services().screen().width(), 320) << "the screen reports the window it opened with";
    // One engine goes through the sizes in turn, so each step is a resize of an open window. The
    // screenshot must follow as well, which shows that the drawn area changed along with the
    // window.
    for (auto [w, h] : {std::pair{800, 480}, {1024, 600}, {1280, 720}}) {
        engine->services().screen().set_resolution(w, h, false, 60);
        engine->run_frame();
        auto* backend = engine->backend_as<SdlBackend>();
        EXPECT_EQ(backend->window().width(), w);
        EXPECT_EQ(backend->window().height(), h);
        const Picture p = screenshot(*engine, "size.png");
        EXPECT_EQ(p.width, w);
        EXPECT_EQ(p.height, h);
    }
    // Full screen takes whatever size the display has; the screen then reports that size, which
    // is what pointer positions are mapped against.
    engine->services().screen().set_resolution(1280, 720, true, 60);
    engine->run_frame();
    auto* backend = engine->backend_as<SdlBackend>();
    EXPECT_TRUE(backend->window().fullscreen());
    EXPECT_TRUE(engine->services().screen().fullscreen());
    EXPECT_EQ(engine->services().screen().width(), backend->window().width());
    EXPECT_EQ(engine->services().screen().height(), backend->window().height());
    // Leaving full screen must bring back a window of the requested size, not one of the display's
    // size.
    engine->services().screen().set_resolution(800, 480, false, 60);
    engine->run_frame();
    EXPECT_FALSE(backend->window().fullscreen());
    EXPECT_EQ(backend->window().width(), 800);
}

TEST(SdlBackend, NoSoundCardStillStartsAndScreenshotNeedsAFrame) {
    // Has to be set before the engine is made, since the audio device is opened with it. It is set
    // to "dummy" right after, because the variable would otherwise reach the later tests in this
    // process.
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    auto engine = make_engine(320, 180, true);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto* mixer = dynamic_cast<SdlAudioMixer*>(&engine->audio());
    ASSERT_NE(mixer, nullptr);
    // The mixer exists without a device, so game code can go on using engine.audio() when no sound
    // can be heard.
    EXPECT_EQ(mixer->device(), nullptr);
    // No frame has been run at this point, so there is no picture to save, and the call must throw
    // instead of writing an empty one.
    EXPECT_THROW(engine->backend().save_screenshot(*engine, "/tmp/never.png"), BackendError);
    engine->run_frames(3);
    EXPECT_EQ(engine->backend_as<SdlBackend>()->frames_presented(), 3u);
}

TEST(SdlBackend, AudioSourcesHaveVoicesThatFollowThem) {
    auto engine = make_engine(320, 180);
    engine->resources().add_audio_clip("OtrosSonidos/Carrera_Conteo",
                                       AudioClip{clip_sample_rate, 1, make_menu_music(clip_sample_rate)});
    // The engine was made with audio off, yet its mixer is still of this type, which lets the test
    // look at voices without listening to anything.
    auto* mixer = dynamic_cast<SdlAudioMixer*>(&engine->audio());
    ASSERT_NE(mixer, nullptr);
    SceneObject& o = engine->create_object("Sonido_CarreraConteo");
    auto& source = o.add<AudioSource>();
    source.clip = "OtrosSonidos/Carrera_Conteo";
    engine->run_frame();
    // Voice 0 means no voice: a source that was never played has none.
    EXPECT_EQ(mixer->voice_of(source), 0u);
    source.play();
    engine->run_frames(3);
    const VoiceId voice = mixer->voice_of(source);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(mixer->mixer().playing(voice));
    // The mixer counts in samples, so dividing by the sample rate gives seconds, the unit of
    // source.position().
    EXPECT_NEAR(mixer->mixer().position(voice) / clip_sample_rate, source.position(), 0.05);

    // Played again from the start: the voice starts again too.
    engine->run_for(0.6);
    // By now the voice is more than 0.6 s into the clip. Had it merely played on, it would miss
    // the restarted source's position by far more than the 0.05 s allowed.
    source.play();
    engine->run_frame();
    EXPECT_NEAR(mixer->mixer().position(mixer->voice_of(source)) / clip_sample_rate, source.position(), 0.05);

    engine->services().audio().set_master_volume(0.25f);
    engine->run_frame();
    EXPECT_FLOAT_EQ(mixer->mixer().master_volume(), 0.25f);

    source.stop();
    engine->run_frame();
    EXPECT_EQ(mixer->voice_of(source), 0u);
    source.play();
    engine->run_frame();
    // The voice is noted before the object is destroyed, because `source` must not be read
    // afterwards to ask for it.
    const VoiceId last = mixer->voice_of(source);
    o.destroy();
    engine->run_frames(2);
    EXPECT_FALSE(mixer->mixer().playing(last)) << "a destroyed source's voice goes with it";
}

TEST(SdlBackend, GameControllersComeAndGoWhileRunning) {
    auto engine = make_engine(320, 180);
    // The hidden test window never has focus; SDL drops pad events for unfocused windows otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    engine->run_frame();
    // Adds a controller in software with 6 axes, 15 buttons and no hats, so no hardware is needed.
    // A negative index means that it failed.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    engine->run_frame();
    // Held by reference across the following frames, so later checks see the updated state without
    // asking again.
    auto& pads = engine->input().gamepads();
    ASSERT_EQ(pads.size(), 1u);
    EXPECT_TRUE(pads[0].connected);

    SDL_Joystick* stick = SDL_JoystickOpen(index);
    ASSERT_NE(stick, nullptr);
    // The two ends of SDL's axis range differ in size, yet both must come out as full deflection.
    // Dividing -32768 by 32767 would give -1.00003, which the float comparison below would not
    // accept as -1.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // Values set on a virtual stick take effect when SDL next updates its joysticks, which is why
    // frames are run before they are read.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    engine->run_frames(2);
    EXPECT_FLOAT_EQ(pads[0].axes[SDL_CONTROLLER_AXIS_LEFTX], -1.0f);
    EXPECT_FLOAT_EQ(pads[0].axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT], 1.0f);
    EXPECT_TRUE(pads[0].buttons.test(SDL_CONTROLLER_BUTTON_A));
    // Closes the handle this test opened itself; the backend's own is checked after the detach.
    SDL_JoystickClose(stick);

    SDL_JoystickDetachVirtual(index);
    engine->run_frame();
    // An unplugged pad keeps its place in the list and is marked as not connected, so pads[0] can
    // still be read. The backend must also have closed its controller.
    EXPECT_FALSE(pads[0].connected);
    EXPECT_EQ(engine->backend_as<SdlBackend>()->input().open_controllers(), 0u);
}

TEST(SdlBackend, MinimapCameraShowsInTheImageNamedAfterItsPanel) {
    auto engine = make_engine(320, 180);
    SceneObject& cam = engine->create_object("CamaraMiniMapa");
    auto& camera = cam.add<Camera>();
    camera.target_panel = "MiniMapa";
    camera.clear_colour = {1, 0, 1, 1};
    SceneObject& canvas = engine->create_object("Canvas");
    canvas.add<Canvas>();
    // 320 canvas units are 80 pixels here, so the panel covers the window's top left 80 x 80.
    // Pixel (20, 20) is inside it and (200, 120) outside. The name given to the Image is the one
    // in the camera's target_panel.
    widget(*engine, canvas, "img_MiniMapa", {0, 0, 320, 320}).add<Image>("MiniMapa");
    engine->run_frame();
    const Picture p = screenshot(*engine, "minimap.png");
    EXPECT_EQ(pixel(p, 20, 20)[0], 255);
    EXPECT_EQ(pixel(p, 20, 20)[1], 0);
    EXPECT_EQ(pixel(p, 20, 20)[2], 255);
    EXPECT_EQ(pixel(p, 200, 120)[0], 0) << "the panel camera does not draw onto the screen";
    // Switched off, the panel keeps its last picture instead of failing as an unknown picture.
    camera.set_enabled(false);
    EXPECT_NO_THROW(engine->run_frame());
}

TEST(SdlBackend, EngineVoicesFollowTheSceneEngineSounds) {
    auto engine = make_engine(320, 180);
    auto* mixer = dynamic_cast<SdlAudioMixer*>(&engine->audio());
    ASSERT_NE(mixer, nullptr);
    SceneObject& player_object = engine->create_object("Engine_Sound");
    auto& player = player_object.add<EngineSound>();
    SceneObject& robot_object = engine->create_object("engine");
    auto& robot = robot_object.add<EngineSound>();
    player.engine_rpm = 4200;
    player.gas_pedal = true;
    player.rpm_limit = 6000;
    // A muted engine still gets a voice, so both are counted below.
    robot.master_volume = 0.0f;
    engine->run_frame();
    EXPECT_EQ(mixer->engines_heard(), 2u);
    // Engine voices are looked up by the handle of the object that holds the component, not by the
    // component.
    const VoiceId a = mixer->engine_voice(player_object.handle());
    const VoiceId b = mixer->engine_voice(robot_object.handle());
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_FLOAT_EQ(mixer->mixer().engine(a)->inputs().engine_rpm, 4200.0f);
    EXPECT_TRUE(mixer->mixer().engine(a)->inputs().gas_pedal);
    EXPECT_FLOAT_EQ(mixer->mixer().engine(a)->rpm_limit(), 6000.0f);
    EXPECT_FLOAT_EQ(mixer->mixer().engine(b)->inputs().master_volume, 0.0f);
    player.engine_rpm = 2500;
    // The changed speed must reach the existing voice. A new voice for each change would break the
    // sound off, so the id is compared as well.
    engine->run_frame();
    EXPECT_EQ(mixer->engine_voice(player_object.handle()), a) << "a car keeps its voice";
    EXPECT_FLOAT_EQ(mixer->mixer().engine(a)->inputs().engine_rpm, 2500.0f);

    // Handles outlive the objects; the robot is read only through them once destroyed.
    const ObjectHandle robot_handle = robot_object.handle();
    robot_object.destroy();
    engine->run_frames(2);
    EXPECT_EQ(mixer->engine_voice(robot_handle), 0u);
    EXPECT_EQ(mixer->mixer().engine(b), nullptr) << "the destroyed car's engine is no longer heard";
    // Removing one engine must leave the other's voice untouched.
    EXPECT_EQ(mixer->engine_voice(player_object.handle()), a);
}

TEST(SdlBackend, SwitchedOffOrHiddenEngineSoundsAreNotVoiced) {
    struct Case {
        const char* name;
        bool component_enabled;
        bool object_active;
        bool parent_active;
    };
    // Each case switches off one of the three conditions and leaves the other two on, so each is
    // shown to silence the engine by itself.
    const Case cases[] = {
        {"component switched off", false, true, true},
        {"object inactive", true, false, true},
        {"parent inactive", true, true, false},
    };
    for (const Case& c : cases) {
        auto engine = make_engine(320, 180);
        auto* mixer = dynamic_cast<SdlAudioMixer*>(&engine->audio());
        ASSERT_NE(mixer, nullptr);
        SceneObject& car = engine->create_object("car");
        SceneObject& holder = car.create_child("Engine_Sound");
        auto& sound = holder.add<EngineSound>();
        engine->run_frame();
        // The engine is voiced first, so the checks below prove that a running voice is dropped,
        // not merely that none was started.
        const VoiceId voiced = mixer->engine_voice(holder.handle());
        ASSERT_NE(voiced, 0u) << c.name;
        sound.set_enabled(c.component_enabled);
        holder.set_active(c.object_active);
        car.set_active(c.parent_active);
        engine->run_frame();
        EXPECT_EQ(mixer->engine_voice(holder.handle()), 0u) << c.name;
        EXPECT_EQ(mixer->mixer().engine(voiced), nullptr) << c.name;
        EXPECT_EQ(mixer->engines_heard(), 0u) << c.name;
        // Switched back on, the engine is heard again (the race's bridge does this at ignition).
        sound.set_enabled(true);
        holder.set_active(true);
        car.set_active(true);
        engine->run_frame();
        EXPECT_NE(mixer->engine_voice(holder.handle()), 0u) << c.name;
    }
}

// The whole way out: components, backend, mixer, SDL's audio queue and its disk driver, which
// writes what a sound card would have played.
TEST(SdlBackend, DiskCaptureOfARunningGameHearsTheEngineRevUp) {
    const auto file =
        std::filesystem::temp_directory_path() / ("circuito_backend_audio_" + std::to_string(getpid()));
    // SDL's disk driver writes the played samples to the file named in SDL_DISKAUDIOFILE. Both
    // variables have to be in place before the backend is created below.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        // The engine lives only inside this block. Its destruction ends the audio output, so the
        // file is complete before it is read further down.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SdlBackendOptions options;
        options.window.width = 320;
        options.window.height = 180;
        options.window.hidden = true;
        options.window.vsync = false;
        options.frame_cap = true;  // real time, as the disk driver plays it
        Engine engine(std::make_unique<SdlBackend>(options));
        auto* mixer = dynamic_cast<SdlAudioMixer*>(&engine.audio());
        ASSERT_NE(mixer->device(), nullptr) << "the disk driver opens";
        auto& sound = engine.create_object("Engine_Sound").add<EngineSound>();
        sound.gas_pedal = true;
        sound.engine_rpm = 1500;
        // The recording has three parts: 0.6 s at 1500 rpm, 0.6 s at 5000 rpm and 0.3 s muted. The
        // sample windows below are chosen to fall well inside the first two.
        engine.run_for(0.6);
        sound.engine_rpm = 5000;
        engine.run_for(0.6);
        sound.master_volume = 0.0f;
        engine.run_for(0.3);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    std::ifstream in(file, std::ios::binary);
    std::vector<float> s;
    // Reads 16-bit samples and scales them to about -1..1. An incomplete sample at the end makes
    // the read fail and is dropped.
    for (std::int16_t v; in.read(reinterpret_cast<char*>(&v), sizeof v);) s.push_back(v / 32767.0f);
    std::filesystem::remove(file);
    // The loud part lies between silence before the first frame and the muted end.
    std::size_t first = 0, last = s.size();
    while (first < s.size() && std::abs(s[first]) < 0.01f) ++first;
    while (last > first && std::abs(s[last - 1]) < 0.01f) --last;
    // The two windows below start 2205 samples after `first` and 13230 before `last`. This
    // minimum, one of the 1.2 audible seconds, keeps both inside the recording, so it must stop
    // the test when it fails.
    ASSERT_GT(last - first, 44100u) << "about a second of engine was heard";
    // At 44100 samples a second this skips 0.05 s and takes 0.2 s, so it ends 0.25 s in, well
    // before the speed changes at 0.6 s.
    const std::span<const float> early(s.data() + first + 2205, 8820);
    // Covers the stretch from 0.3 s to 0.1 s before the sound ends. It is counted from the end, so
    // it does not depend on how long the first part really lasted.
    const std::span<const float> late(s.data() + last - 4410 - 8820, 8820);
    const double low = test_support::dominant_frequency(early, 44100, 15, 600);
    const double high = test_support::dominant_frequency(late, 44100, 15, 600);
    // The strongest tone lies at two pulses per turn: 1500 / 60 x 2 = 50 Hz, and 5000 / 60 x 2 =
    // 166.7 Hz for the late window.
    EXPECT_NEAR(low, 50, 3);
    EXPECT_NEAR(high, 166.7, 5);
}
