#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// A settings file or command line that cannot be used; the message says what and where.
class SettingsError : public std::runtime_error {
  public:
    explicit SettingsError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace platform
