#pragma once
// What the engine's voice is made from; the race's engine-sound bridge writes these every frame.
namespace platform {

struct EngineSoundInputs {
    float car_speed_kmh = 0.0f;
    float top_speed_kmh = 250.0f;
    bool shifting = false;
    float engine_rpm = 900.0f;
    bool gas_pedal = false;
    bool reversing = false;
    // 0 silences this engine alone (assembly and the race's pause mute the player's car this way).
    float master_volume = 1.0f;
};

}  // namespace platform
