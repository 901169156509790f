#pragma once
// A sound in memory: interleaved float samples in -1..1.
#include <vector>

namespace platform {

struct AudioClip {
    int sample_rate = 44100;
    int channels = 1;
    std::vector<float> samples;

    double duration_seconds() const {
        if (sample_rate <= 0 || channels <= 0) {
            return 0.0;
        }
        return static_cast<double>(samples.size() / static_cast<std::size_t>(channels)) / sample_rate;
    }
};

}  // namespace platform
