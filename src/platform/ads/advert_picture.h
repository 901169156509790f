#pragma once
// The offline advert's poster, drawn from code: a road running into a striped sunset.
#include "platform/render/picture.h"

namespace platform {

inline constexpr const char* kOfflineAdvertPicture = "ads/offline_advert";

Picture make_advert_picture(int width, int height);

}  // namespace platform
