/*
 * Keeps content in maps keyed by resource path, with pictures and audio clips held either ready or
 * as a maker function. Adding one form drops the other. The first lookup through picture() or
 * audio_clip() runs the maker and stores its result, which later lookups return. A path found in
 * neither form ends in a ResourceError.
 */
#include "platform/core/resources.h"

#include <cassert>
#include <cmath>

namespace platform {

ResourceError::ResourceError(std::string_view kind, std::string_view path)
    : std::runtime_error("no " + std::string(kind) + " is registered under the resource path \"" +
                         std::string(path) + "\""),
      path_(path) {}

namespace {

// Searches with the string_view itself, building no string, which the maps' std::less<> comparator
// allows.
template <class Map>
const typename Map::mapped_type& find_or_throw(const Map& map, std::string_view kind, std::string_view path) {
    auto it = map.find(path);
    if (it == map.end()) {
        throw ResourceError(kind, path);
    }
    return it->second;
}

}  // namespace

void Resources::add_template(std::string path, ObjectTemplate object_template) {
    templates_[std::move(path)] = std::move(object_template);
}
void Resources::add_material(std::string path, Material material) {
    materials_[std::move(path)] = std::move(material);
}
void Resources::add_picture_maker(std::string path, std::function<Picture()> make) {
    // Has to come before the next line, which moves from path.
    pictures_.erase(path);
    picture_makers_[std::move(path)] = std::move(make);
}

void Resources::add_picture(std::string path, Picture picture) {
    // picture() looks for makers first, so one left here would hide the picture being added.
    picture_makers_.erase(path);
    pictures_[std::move(path)] = std::move(picture);
}
void Resources::add_audio_clip(std::string path, AudioClip clip) {
    clip_makers_.erase(path);
    clips_[std::move(path)] = std::move(clip);
}
void Resources::add_audio_clip_maker(std::string path, double seconds, std::function<AudioClip()> make) {
    clips_.erase(path);
    clip_makers_[std::move(path)] = ClipMaker{seconds, std::move(make)};
}

const ObjectTemplate& Resources::object_template(std::string_view path) const {
    return find_or_throw(templates_, "object template", path);
}
const Material& Resources::material(std::string_view path) const {
    return find_or_throw(materials_, "material", path);
}
const Picture& Resources::picture(std::string_view path) const {
    if (const auto maker = picture_makers_.find(path); maker != picture_makers_.end()) {
        // Moved out first, because erasing the entry destroys the function stored in it.
        auto make = std::move(maker->second);
        picture_makers_.erase(maker);
        return pictures_.insert_or_assign(std::string(path), make()).first->second;
    }
    return find_or_throw(pictures_, "picture", path);
}
const AudioClip& Resources::audio_clip(std::string_view path) const {
    if (const auto maker = clip_makers_.find(path); maker != clip_makers_.end()) {
        const ClipMaker made = std::move(maker->second);
        clip_makers_.erase(maker);
        const AudioClip& clip = clips_.insert_or_assign(std::string(path), made.make()).first->second;
        // The two lengths may differ by less than one sample: at 1000 samples per second, 0.0005 s
        // off gives 0.5 and passes, 0.002 s gives 2 and fails.
        assert(std::abs(clip.duration_seconds() - made.seconds) * clip.sample_rate < 1.0 &&
               "a clip maker's clip lasts other than the length it was registered with");
        return clip;
    }
    return find_or_throw(clips_, "audio clip", path);
}
double Resources::audio_clip_seconds(std::string_view path) const {
    if (const auto maker = clip_makers_.find(path); maker != clip_makers_.end()) {
        // The entry stays in place, so a later audio_clip() can still run the maker.
        return maker->second.seconds;
    }
    return find_or_throw(clips_, "audio clip", path).duration_seconds();
}

}  // namespace platform
