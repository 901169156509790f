/*
 * Anchors the backend interface's destructor in a single translation unit.
 */
#include "platform/core/backend.h"

namespace platform {

Backend::~Backend() = default;

}  // namespace platform
