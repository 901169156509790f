#pragma once
// The engine as the engine-sound side sees it: running or not, how healthy, which pitch range.

namespace platform {

struct EngineState {
    bool ignition = true;
    float health = 1.0f;  // 0 (dead) to 1; a dead engine gives no drive
    float min_pitch = 0.6f;
    float max_pitch = 1.9f;
    float damage_pitch_wiggle = 0.0f;
    // The engine note rises during a shift instead of dipping (read by the sound bridge).
    bool pitch_increase_between_shifts = false;
    // Health lost per N·s of collision impulse above the threshold; 0 keeps the engine intact.
    float damage_per_impulse = 0.0f;
    float damage_impulse_threshold = 8000.0f;
};

}  // namespace platform
