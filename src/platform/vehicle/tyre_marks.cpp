/*
 * Records a sliding wheel's trail in a fixed-size ring that overwrites its oldest point once full.
 * An update may end the current strip, open a new one or extend it, and points() unrolls the ring
 * into a list.
 */
#include "platform/vehicle/tyre_marks.h"

#include <algorithm>
#include <cassert>

#include <glm/geometric.hpp>

namespace platform {

MarkKind mark_kind_for(Surface surface) {
    switch (surface) {
        case Surface::mud:
            return MarkKind::mud;
        case Surface::dirt:
            return MarkKind::dirt;
        case Surface::ice:
            return MarkKind::ice;
        case Surface::asphalt:
        case Surface::barrier:
            break;
    }
    return MarkKind::tire_mark;
}

TyreMarks::TyreMarks(std::size_t capacity, float spacing) : ring_(capacity), spacing_(spacing) {
    assert(capacity >= 2 && "TyreMarks: a strip needs room for two points");
}

void TyreMarks::update(bool grounded, glm::vec3 contact, glm::vec3 normal, float sliding, Surface surface) {
    if (!grounded || sliding <= 0.0f) {
        // Stored points stay; the next sliding contact opens a separate strip.
        in_strip_ = false;
        return;
    }
    const MarkKind kind = mark_kind_for(surface);
    const glm::vec3 lifted = contact + normal * 0.02f;  // just above the ground, against z-fighting
    if (!in_strip_ || kind != strip_kind_) {
        push({lifted, normal, std::min(sliding, 1.0f), kind, true});
        in_strip_ = true;
        strip_kind_ = kind;
        last_ = lifted;
        return;
    }
    // last_ moves only when a point is stored, so short steps add up: with spacing 0.4, straight
    // steps of 0.15 store one on the third.
    if (glm::distance(lifted, last_) >= spacing_) {
        push({lifted, normal, std::min(sliding, 1.0f), kind, false});
        last_ = lifted;
    }
}

void TyreMarks::clear() {
    // The ring keeps its old contents; a zero count_ hides them.
    head_ = 0;
    count_ = 0;
    in_strip_ = false;
}

void TyreMarks::push(const MarkPoint& p) {
    ring_[head_] = p;
    head_ = (head_ + 1) % ring_.size();
    count_ = std::min(count_ + 1, ring_.size());
}

std::vector<MarkPoint> TyreMarks::points() const {
    std::vector<MarkPoint> out;
    out.reserve(count_);
    // Adding the size first keeps the unsigned subtraction from wrapping. With 512 slots and head_
    // 3, a full ring starts at 3, one holding three points at 0.
    const std::size_t start = (head_ + ring_.size() - count_) % ring_.size();
    for (std::size_t i = 0; i < count_; ++i) {
        out.push_back(ring_[(start + i) % ring_.size()]);
    }
    // The oldest point may be the middle of a strip whose start was overwritten.
    if (!out.empty()) {
        out.front().starts_strip = true;
    }
    return out;
}

}  // namespace platform
