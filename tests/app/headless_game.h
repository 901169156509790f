#pragma once
// A headless Game on a temporary data folder, as the app tests use it.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/game.h"
#include "platform/backend/headless/headless_backend.h"

namespace test_app {

inline std::filesystem::path fresh_data_dir(const std::string& prefix) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / (prefix + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::unique_ptr<circuito_app::Game> headless_game(const std::filesystem::path& data_dir) {
    platform::Options options;
    options.headless = true;
    options.data_dir = data_dir;
    return std::make_unique<circuito_app::Game>(options, std::make_unique<platform::HeadlessBackend>());
}

}  // namespace test_app
