/*
 * Builds the scene and the rules' state that a car-assembly test starts from. SetUp binds the
 * static rules classes to the fixture's engine, registers materials and two template builders by
 * path, and prepares a user with an empty car list and a marker to build at. A test then adds a
 * car with poseer, calls a loader that fills a reference, resolves it with carro and reads
 * materials by child path. The rules' state is static and outlives the fixture object, so it is
 * reset both before and after a test.
 */
#pragma once
// A headless engine bound to the game's rules, with small hand-made car templates registered at
// the catalogue's paths of the Dodge Dart. Every part of a template starts with a material of its
// own ("Plantilla/..."), so a test sees exactly which parts a build dressed.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "platform/backend/headless/headless_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/engine_sound.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shadow_projector.h"
#include "platform/vehicle/vehicle_components.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"
#include "rules/vehicle_assembly_parts.h"

namespace assembly_test {

inline constexpr const char* kCodDart = "DodgeDart-V";
inline constexpr const char* kPlantillaDart = "PrefabCarros/car_usr_Dodge_Dart_A1";
inline constexpr const char* kFotoDart = "CarrosParaFotos/ModeloFoto_Dodge_Dart";
inline constexpr const char* kPinturaDart = "Material/Carros/Dodge Dart/Dodge Dart";  // + "-BASE", "-01"...
inline constexpr const char* kVidrioDart = "Material/Carros/Dodge Dart/Dodge Dart-VIDRIO";
inline constexpr const char* kRin = "Material/Rines/textura_RuedasRines_00";  // + "1".."6"

// The first colour has the suffix "-BASE", so the numbers run one behind the colour codes: the
// tests expect "A.H4" to give "-03".
inline std::string pintura(const char* sufijo) {
    return std::string(kPinturaDart) + sufijo;
}
// The prefix already ends in two zeros, so rin(3) gives "Material/Rines/textura_RuedasRines_003";
// only one-digit numbers fit the registered names.
inline std::string rin(int n) {
    return kRin + std::to_string(n);
}

// Returns the new child, so that calls can be nested to hang a part below another.
inline platform::SceneObject& parte(platform::SceneObject& padre, const std::string& nombre,
                                    const std::string& material) {
    platform::SceneObject& o = padre.create_child(nombre);
    // The mesh is null because the tests compare only material names.
    o.add<platform::MeshRenderer>(nullptr, material);
    return o;
}

// Glass, stop lights and the shadow projector: common to both templates.
inline void carroceria_comun(platform::SceneObject& body) {
    platform::SceneObject& vidrios = body.create_child("Vidrios");
    parte(vidrios, "Parabrisas", "Plantilla/Vidrio");
    parte(vidrios, "Luneta", "Plantilla/Vidrio");
    platform::SceneObject& stop = body.create_child("StopLights");
    parte(stop, "Stop_L", "Plantilla/Stop");
    parte(stop, "Stop_R", "Plantilla/Stop");
    // The projector starts without a ShadowProjectorMaterial, so finding one after a build shows
    // that the build added it.
    body.create_child("BlobShadowProjector").add<platform::ShadowProjector>();
}

// The child names are a contract with the loader, which looks parts up by name: a template whose
// "Engine_Sound" is renamed makes the build throw. A tyre ends up at
// "suspensionFL/wheel/rim/tire".
inline void plantilla_conducible(platform::SceneObject& raiz) {
    platform::SceneObject& body = parte(raiz, "body", "Plantilla/Pintura");
    carroceria_comun(body);
    for (const char* s : {"suspensionFL", "suspensionFR", "suspensionRL", "suspensionRR"}) {
        platform::SceneObject& wheel = raiz.create_child(s).create_child("wheel");
        // One mark of its own, so a list that was replaced by the four marks of the table differs
        // from one that was left alone or appended to.
        wheel.add<platform::TyreMarkComponent>().mark_materials = {"Plantilla/Marca"};
        platform::SceneObject& rim = parte(wheel, "rim", "Plantilla/Rin");
        parte(rim, "tire", "Plantilla/Llanta");
    }
    raiz.create_child("engine");
    raiz.create_child("transmission");
    raiz.create_child("Engine_Sound").add<platform::EngineSound>();
    for (const char* s : {"tirescreech", "wheelsnd", "crashsnd", "boostsnd"}) {
        raiz.create_child(s).add<platform::AudioSource>();
    }
    raiz.create_child("Camara_Front").add<platform::Camera>();
    raiz.create_child("Camara_Back").add<platform::Camera>();
}

// Here the rims hang directly below the body, as in "body/rim_2/tire", and there are no
// suspension, sound or camera children.
inline void plantilla_foto(platform::SceneObject& raiz) {
    platform::SceneObject& body = parte(raiz, "body", "Plantilla/Pintura");
    carroceria_comun(body);
    for (const char* s : {"rim_1", "rim_2", "rim_3", "rim_4"}) {
        parte(parte(body, s, "Plantilla/Rin"), "tire", "Plantilla/Llanta");
    }
}

class EnsambladoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cls_LogicaNegocio::bind_platform(motor_.services());
        // Tests change static state, such as the mark table and the user's cars, so start values
        // come first and the lines below build on them.
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        platform::Resources& r = motor_.resources();
        for (const char* s : {"-BASE", "-01", "-02", "-03", "-04", "-05"}) {
            r.add_material(pintura(s), {});
        }
        r.add_material(kVidrioDart, {});
        for (int n = 1; n <= 6; ++n) {
            r.add_material(rin(n), {});
        }
        platform::Material sombra;
        // The alpha matters: the placement test expects 0.35 again as the projector's strength.
        sombra.colour = {0.0f, 0.0f, 0.0f, 0.35f};
        r.add_material(std::string(cls_LogicaNegocio::shadow_projector_material), sombra);
        using M = cls_LogicaNegocio::enum_TipoMarcaNeumatico;
        auto& marcas = cls_LogicaNegocio::g_TipoMarcaNeumatico;
        marcas[M::Tire_Mark] = "Material/MarcasDeNeumaticos/Tire Mark";
        marcas[M::Tire_Mud] = "Material/MarcasDeNeumaticos/Tire Mud";
        marcas[M::Tire_Dirt] = "Material/MarcasDeNeumaticos/Tire Dirt";
        marcas[M::Tire_Ice] = "Material/MarcasDeNeumaticos/Tire Ice";
        // Registers the paths from the table itself, so the table and the materials cannot drift
        // apart.
        for (const auto& [tipo, ruta] : marcas) {
            r.add_material(ruta, {});
        }
        r.add_template(kPlantillaDart, plantilla_conducible);
        r.add_template(kFotoDart, plantilla_foto);

        auto& perfil = cls_LogicaNegocio::mtd_UsuarioActual();
        perfil.prd_id = "device-1";
        // The list must exist before poseer, which reaches through it without a check.
        perfil.prd_VehiculosObtenidos.emplace();
        marcador_ = &motor_.create_object("PosicionCarroShow");
        // Away from the origin and turned a quarter, so a car that ignored the marker would fail
        // the placement test.
        marcador_->set_world_position({12.0f, 0.5f, -3.0f});
        marcador_->set_world_rotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    }

    // Runs before motor_ is destroyed, so the rules are unbound while their engine still exists.
    void TearDown() override {
        cls_LogicaNegocio::unbind_platform();
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
    }

    // Example: poseer("A.H4", "A3") leads to paint "-03" and rim 3 on the owned Dart.
    void poseer(const std::string& color, const std::string& rin_cod) {
        cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos v;
        v.prd_cod_carro = kCodDart;
        v.prd_cod_color_actual = color;
        v.prd_cod_rin_actual = rin_cod;
        v.prd_rines_comprados = std::vector<std::string>{rin_cod};
        cls_LogicaNegocio::mtd_UsuarioActual().prd_VehiculosObtenidos->push_back(v);
    }

    // EXPECT only records a failure, and ASSERT cannot be used in a function that returns a value,
    // so the throw ends the test before a null is dereferenced.
    platform::SceneObject& carro(const obj_ObjetoEscenaRef& ref) {
        platform::SceneObject* o = cls_LogicaNegocio::object_of_ref(motor_, ref);
        EXPECT_NE(o, nullptr) << "the reference holds no live car";
        if (o == nullptr) {
            throw std::runtime_error("no car");
        }
        return *o;
    }

    // A missing part or renderer comes back as text, so a failed comparison shows which path was
    // absent.
    static std::string material(platform::SceneObject& raiz, const std::string& ruta) {
        platform::SceneObject* o = raiz.find(ruta);
        if (o == nullptr) {
            return "<no " + ruta + ">";
        }
        auto* m = o->get<platform::MeshRenderer>();
        return m == nullptr ? "<no renderer>" : m->material;
    }

    // Live roots of the scene with that name.
    int raices_llamadas(const std::string& nombre) const {
        int n = 0;
        for (const auto& r : motor_.scene().roots()) {
            // A destroyed root can still be listed until a frame has run, so it is left out of the
            // count.
            n += (r->name() == nombre && !r->is_destroyed()) ? 1 : 0;
        }
        return n;
    }

    platform::Engine motor_{std::make_unique<platform::HeadlessBackend>()};
    platform::SceneObject* marcador_ = nullptr;
};

}  // namespace assembly_test
