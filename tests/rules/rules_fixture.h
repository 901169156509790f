#pragma once
// A fixture for the game's rules: its own platform services with a fresh data folder, bound to
// the game for the test, and every run-wide global back at its start value.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/services.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

class ReglasTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device rd;
        carpeta_ = std::filesystem::temp_directory_path() /
                   ("circuito-rules-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(carpeta_);
        servicios_.device().set_persistent_data_path(carpeta_);
        servicios_.device().set_unique_identifier("device-1234");
        servicios_.device().set_today({2026, 12, 23});
        cls_LogicaNegocio::bind_platform(servicios_);
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
    }

    void TearDown() override {
        cls_LogicaNegocio::unbind_platform();
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        std::error_code ignorado;
        std::filesystem::remove_all(carpeta_, ignorado);
    }

    std::filesystem::path archivo() const { return carpeta_ / "infodata.ovr"; }

    // A profile as start-up leaves it, without going through the save file.
    static cls_GeneralDataModel::cls_Jugador_InfoUsuario perfil_nuevo() {
        cls_GeneralDataModel::cls_Jugador_InfoUsuario p;
        p.prd_id = "device-1234";
        p.prd_bolivares = 80000;
        p.prd_nivel_actual = 1;
        p.prd_CodCarroSeleccionado = "";
        p.prd_BodyKit_Comprados.emplace();
        p.prd_VehiculosObtenidos.emplace();
        p.prd_EventosJugados.emplace();
        p.prd_UpgCusComprados.emplace();
        return p;
    }

    std::filesystem::path carpeta_;
    platform::Services servicios_;
};
