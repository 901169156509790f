#pragma once
// The circuit of a race scene, kept on the scene's "Pista" object: the cars' drivers follow its
// waypoints.
#include <memory>

#include "content/tracks/track_build.h"
#include "platform/core/component.h"

namespace content {

class RaceTrack final : public platform::Component {
  public:
    explicit RaceTrack(std::shared_ptr<const BuiltTrack> track) : track_(std::move(track)) {}
    const BuiltTrack& track() const { return *track_; }
    const std::shared_ptr<const BuiltTrack>& shared() const { return track_; }

  private:
    std::shared_ptr<const BuiltTrack> track_;
};

}  // namespace content
