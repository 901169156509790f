#include "platform/backend/sdl/sdl_audio_device.h"

#include <SDL.h>

#include <vector>

namespace platform::sdl {

SdlAudioDevice::SdlAudioDevice(int sample_rate) : sample_rate_(sample_rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure_ = std::string("audio could not start: ") + SDL_GetError();
        return;
    }
    subsystem_started_ = true;
    SDL_AudioSpec want{};
    want.freq = sample_rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // 11.6 ms a period at 44.1 kHz, inside the range SDL suggests; closing the device waits on
    // its thread for a few periods (70 ms at 1024 samples on the dummy driver, at every exit).
    want.samples = 512;
    want.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        failure_ = std::string("no audio device: ") + SDL_GetError();
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0)
        SDL_CloseAudioDevice(device_);
    if (subsystem_started_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::size_t SdlAudioDevice::queued_samples() const {
    if (device_ == 0)
        return 0;
    return SDL_GetQueuedAudioSize(device_) / sizeof(std::int16_t);
}

std::size_t SdlAudioDevice::pump(Mixer& mixer, double ahead_seconds) {
    if (device_ == 0)
        return 0;
    const auto wanted = static_cast<std::size_t>(ahead_seconds * sample_rate_);
    const std::size_t queued = queued_samples();
    if (queued >= wanted)
        return 0;
    std::vector<std::int16_t> samples(wanted - queued);
    mixer.mix_s16(samples);
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(std::int16_t)));
    return samples.size();
}

}  // namespace platform::sdl
