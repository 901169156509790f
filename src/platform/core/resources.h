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

    // Throw ResourceError naming the path when it is unknown.
    const ObjectTemplate& object_template(std::string_view path) const;
    const Material& material(std::string_view path) const;
    const Picture& picture(std::string_view path) const;
    const AudioClip& audio_clip(std::string_view path) const;

    bool has_template(std::string_view path) const { return templates_.contains(path); }
    bool has_material(std::string_view path) const { return materials_.contains(path); }
    bool has_picture(std::string_view path) const {
        return pictures_.contains(path) || picture_makers_.contains(path);
    }
    bool has_audio_clip(std::string_view path) const { return clips_.contains(path); }

  private:
    std::map<std::string, ObjectTemplate, std::less<>> templates_;
    std::map<std::string, Material, std::less<>> materials_;
    // Made pictures join pictures_ on their first lookup, which a const reader may cause.
    mutable std::map<std::string, Picture, std::less<>> pictures_;
    mutable std::map<std::string, std::function<Picture()>, std::less<>> picture_makers_;
    std::map<std::string, AudioClip, std::less<>> clips_;
};

}  // namespace platform
