/*
 * Gives the car tests a running engine without a window and puts the rules' global state back to
 * its start values before and after each test. Set-up points the device at a temporary folder,
 * binds the rules to the engine, resets them and then registers the car resources. Teardown undoes
 * the binding while the engine member is still alive, and deletes the folder last.
 */
#pragma once
// A headless engine with every car resource registered from the shipped tables, bound to the
// game's rules with its own data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "content/cars/car_resources.h"
#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

class CarsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        // The random suffix keeps tests running at the same time out of each other's folders.
        carpeta_ = std::filesystem::temp_directory_path() / ("circuito-cars-" + std::to_string(rd()));
        std::filesystem::create_directories(carpeta_);
        motor_.services().device().set_persistent_data_path(carpeta_);
        motor_.services().device().set_unique_identifier("device-cars");
        cls_LogicaNegocio::bind_platform(motor_.services());
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        content::register_car_resources(
            motor_, [this](platform::SceneObject&, const content::CarModel&, content::CarRole role) {
                // Counts how often the callback is called for each role; the role's value is the
                // index, so it must lie between 0 and 2.
                ++fitted_[static_cast<int>(role)];
            });
    }

    void TearDown() override {
        cls_LogicaNegocio::unbind_platform();
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        std::error_code ignorado;
        std::filesystem::remove_all(carpeta_, ignorado);
    }

    platform::SceneObject& instancia(const std::string& ruta) {
        return motor_.instantiate(ruta, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }

    std::filesystem::path carpeta_;
    platform::Engine motor_{std::make_unique<platform::HeadlessBackend>()};
    int fitted_[3] = {0, 0, 0};
};
