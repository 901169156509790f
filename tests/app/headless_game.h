#pragma once
// A headless Game on a temporary data folder, as the app tests use it.
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>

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

// A headless Game on a data folder of its own, removed after the test. Fixtures that start the
// game or set globals do so in their own SetUp, after this one's.
class HeadlessGameTest : public ::testing::Test {
  protected:
    explicit HeadlessGameTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        dir_ = fresh_data_dir(prefix_);
        game_ = headless_game(dir_);
    }
    void TearDown() override {
        game_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    std::filesystem::path dir_;
    std::unique_ptr<circuito_app::Game> game_;

  private:
    std::string prefix_;
};

}  // namespace test_app
