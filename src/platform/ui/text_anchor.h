#pragma once

namespace platform {

// Where a text sits in its rectangle.
enum class TextAnchor {
    upper_left,
    upper_center,
    upper_right,
    middle_left,
    middle_center,
    middle_right,
    lower_left,
    lower_center,
    lower_right,
};

}  // namespace platform
