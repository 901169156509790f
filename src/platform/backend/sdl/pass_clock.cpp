/*
 * Splits frame time among named passes and reports medians. Each mark adds the time since the
 * previous one to the current frame's totals, end_frame moves those totals into the samples, and
 * report reads only the samples, in the order the passes were first seen.
 */
#include "platform/backend/sdl/pass_clock.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace platform::sdl {

PassClock& PassClock::instance() {
    static PassClock clock;
    return clock;
}

PassClock::PassClock() {
    const char* wanted = std::getenv("CIRCUITO_PASS_TIMES");
    enabled_ = wanted != nullptr && *wanted != '\0' && *wanted != '0';
}

void PassClock::mark(const char* pass) {
    if (!enabled_) {
        return;
    }
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    // The first mark after construction or clear only sets the starting time; its name is not
    // recorded.
    if (started_) {
        const std::string name(pass);
        if (std::find(order_.begin(), order_.end(), name) == order_.end()) {
            order_.push_back(name);
        }
        frame_[name] += std::chrono::duration<double, std::milli>(now - last_).count();
    }
    started_ = true;
    last_ = now;
}

void PassClock::end_frame() {
    if (!enabled_) {
        return;
    }
    for (const std::string& name : order_) {
        // A known pass not marked in this frame counts as 0 ms, which pulls its median down.
        samples_[name].push_back(frame_[name]);
    }
    frame_.clear();
}

std::string PassClock::report() const {
    std::string out;
    double total = 0.0;
    for (const std::string& name : order_) {
        const auto it = samples_.find(name);
        if (it == samples_.end() || it->second.empty()) {
            continue;
        }
        std::vector<double> v = it->second;
        // Works on a copy, as nth_element reorders. With four samples it picks the third smallest.
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        const double median = v[v.size() / 2];
        total += median;
        char line[128];
        std::snprintf(line, sizeof line, "  %-14s %7.2f ms\n", name.c_str(), median);
        out += line;
    }
    char line[128];
    std::snprintf(line, sizeof line, "  %-14s %7.2f ms (sum of medians)\n", "all", total);
    return out + line;
}

void PassClock::clear() {
    samples_.clear();
    frame_.clear();
    order_.clear();
    started_ = false;
}

}  // namespace platform::sdl
