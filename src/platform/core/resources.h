#pragma once
// Resource paths to content: object templates, materials, pictures, audio clips. Content registers
// them; game code looks them up by the paths its design names. References stay valid while the
// entry is not replaced.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/object_template.h"
#include "platform/render/material.h"
#include "platform/render/picture.h"

namespace platform {

// A content fault: nothing is registered under the path.
class ResourceError : public std::runtime_error {
  public:
    ResourceError(std::string_view kind, std::string_view path);
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

class Resources {
  public:
    void add_template(std::string path, ObjectTemplate object_template);
    void add_material(std::string path, Material material);
    void add_picture(std::string path, Picture picture);
    // A picture made the first time it is looked up: content that would cost a start-up (dozens of
    // generated cards) is paid only by the runs that show it.
    void add_picture_maker(std::string path, std::function<Picture()> make);
    void add_audio_clip(std::string path, AudioClip clip);
    // A clip made the first time its samples are looked up. Its length is given beforehand, so a
    // run that only times its sounds (headless) never makes it.
    void add_audio_clip_maker(std::string path, double seconds, std::function<AudioClip()> make);

    // Throw ResourceError naming the path when it is unknown.
    const ObjectTemplate& object_template(std::string_view path) const;
    const Material& material(std::string_view path) const;
    const Picture& picture(std::string_view path) const;
    const AudioClip& audio_clip(std::string_view path) const;
    // The clip's length in seconds, without making it.
    double audio_clip_seconds(std::string_view path) const;

    bool has_template(std::string_view path) const { return templates_.contains(path); }
    bool has_material(std::string_view path) const { return materials_.contains(path); }
    bool has_picture(std::string_view path) const {
        return pictures_.contains(path) || picture_makers_.contains(path);
    }
    bool has_audio_clip(std::string_view path) const {
        return clips_.contains(path) || clip_makers_.contains(path);
    }

  private:
    std::map<std::string, ObjectTemplate, std::less<>> templates_;
    std::map<std::string, Material, std::less<>> materials_;
    // Made pictures join pictures_ on their first lookup, which a const reader may cause.
    mutable std::map<std::string, Picture, std::less<>> pictures_;
    mutable std::map<std::string, std::function<Picture()>, std::less<>> picture_makers_;
    struct ClipMaker {
        double seconds = 0.0;
        std::function<AudioClip()> make;
    };
    mutable std::map<std::string, AudioClip, std::less<>> clips_;
    mutable std::map<std::string, ClipMaker, std::less<>> clip_makers_;
};

}  // namespace platform
