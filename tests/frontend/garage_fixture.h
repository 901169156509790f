/*
 * Tests put cars and an event into the statics of cls_LogicaNegocio and cls_ControlGeneral, then
 * call open() to start a screen controller on that state. Whatever its create hook should find
 * must be in place before that call. The outcome can be read from the widgets, from the scene,
 * from the live profile or, through saved(), from the file on disk. Because the statics outlive a
 * single test, they are reset both before and after each one.
 */
#pragma once
// The garage screens without their layout files: a headless engine with every car resource, the
// game's rules bound to a fresh data folder, and a controller whose every scene reference is wired
// to a plain object carrying the component the reference wants (a button gets its "Text" child).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/backend/headless/headless_backend.h"
#include "content/cars/car_resources.h"
#include "persistence/cls_Persistencia.h"
#include "platform/engine.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/text_label.h"
#include "rules/cls_ControlGeneral.h"
#include "rules/cls_LogicaNegocio.h"

class GarageTest : public ::testing::Test {
  protected:
    using Car = cls_GeneralDataModel::cls_Jugador_VehiculosObtenidos;
    using Class = cls_GeneralDataModel::enum_TipoClaseVehiculo;
    using Raced = cls_GeneralDataModel::enum_Tipo_ParticipacionCarreras;

    void SetUp() override {
        // Two random numbers in the name keep test processes running side by side from sharing a
        // save folder.
        std::random_device rd;
        folder_ = std::filesystem::temp_directory_path() /
                  ("circuito-garage-" + std::to_string(rd()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(folder_);
        // The folder and the device id are set before the rules are bound, so binding cannot meet
        // a different path or id.
        engine_.services().device().set_persistent_data_path(folder_);
        engine_.services().device().set_unique_identifier("device-garage");
        cls_LogicaNegocio::bind_platform(engine_.services());
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        content::register_car_resources(engine_);
        // Where the screens lead: empty scenes, so a test reads the scene a button asked for.
        for (const char* scene : {"screen_VistaCarro", "screen_ConfigurarCarro", "screen_PersonalizarCarro",
                                  "screen_KitCarrroceriaCarro", "screen_MercadoCarro", "screen_Eventos",
                                  "screen_FreeRace", "X003"}) {
            // The builder does nothing: a scene needs only to be registered under its name for a
            // change to it to be seen.
            engine_.scenes().register_scene(scene, [](platform::Scene&) {});
        }
        // A reference to the live profile, so these values count at once; nothing is stored here.
        auto& p = cls_LogicaNegocio::g_obj_InfoUsuarioActual;
        p.prd_id = "device-garage";
        p.prd_bolivares = 80000;
        p.prd_CodCarroSeleccionado = "";
        // emplace() turns the optional lists from unset into empty, which give_car() relies on
        // when it appends without checking.
        p.prd_BodyKit_Comprados.emplace();
        p.prd_VehiculosObtenidos.emplace();
        p.prd_EventosJugados.emplace();
        p.prd_UpgCusComprados.emplace();
        own_car_event(Class::D1);
    }

    void TearDown() override {
        // Runs while engine_ still exists, since members are destroyed after TearDown; the rules
        // are thus released before the services they were bound to.
        cls_LogicaNegocio::unbind_platform();
        cls_LogicaNegocio::reset_to_start_values();
        cls_ControlGeneral::reset_to_start_values();
        // With an error code remove_all() does not report a failed removal by throwing, so a
        // leftover folder cannot fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    static cls_GeneralDataModel::cls_Jugador_InfoUsuario& profile() { return cls_LogicaNegocio::g_obj_InfoUsuarioActual; }

    // An owned car as the market leaves it, then worn, upgraded or raced as a test needs.
    static Car& give_car(const std::string& code, Class car_class, Raced raced = Raced::SI_PARTICIPADO_NO_WIN,
                         float state = 1.0f) {
        // An unknown code makes at(0) throw. Below, at(1) takes the second colour and rim, so the
        // car must list at least two of each.
        const auto row = cls_LogicaNegocio::mtd_ObtenerCarros(code, cls_LogicaNegocio::enum_CmdBusqueda::ID).at(0);
        Car car;
        car.prd_cod_carro = code;
        car.prd_TipoClaseVehiculo = car_class;
        car.prd_estado_mantenimiento = state;
        car.prd_conf_potencia = "cero";
        car.prd_conf_aceleracion = "cero";
        car.prd_cod_color_actual = row.prd_colores.at(1);
        car.prd_cod_rin_actual = row.prd_rines.at(1);
        // The fitted rim is also entered as bought, so the car does not wear one its owner lacks.
        car.prd_rines_comprados = std::vector<std::string>{row.prd_rines.at(1)};
        car.prd_ParticipacionCarreras = raced;
        profile().prd_VehiculosObtenidos->push_back(car);
        // With the selection unset or empty, the new car becomes the selected one; further cars
        // leave that choice alone.
        if (profile().prd_CodCarroSeleccionado.value_or("").empty()) {
            profile().prd_CodCarroSeleccionado = code;
        }
        // The reference points into the list, so another give_car() may move the cars and leave it
        // dangling. Finish changing one car before adding the next.
        return profile().prd_VehiculosObtenidos->back();
    }

    static void own_car_event(Class required) {
        auto& e = cls_ControlGeneral::g_objEventoActual;
        // Clears what an earlier call set, so no field of a previous event, such as a lent car's
        // code, survives.
        e = {};
        e.prd_cod = "E-D1_002";
        e.prd_nombre = " Test event ";
        e.prd_CarroUsr = "X_USR";
        e.prd_TipoClaseVehiculo_req = required;
        e.prd_cod_circuito = "X003";
        cls_ControlGeneral::g_str_CodEventoActual = "E-D1_002";
    }

    static void lent_car_event(const std::string& code) {
        // Starts from the own-car event and replaces its "X_USR" with the code of the lent car,
        // the only difference besides the class.
        own_car_event(Class::B1);
        cls_ControlGeneral::g_objEventoActual.prd_CarroUsr = code;
    }

    // The controller on an inactive object, every reference wired, then activated: its create hook
    // runs with the scene in place, as after a layout build.
    template <class C>
    C& open() {
        platform::SceneObject& root = engine_.create_object("Screen");
        platform::SceneObject& holder = engine_.create_object("Controller", &root);
        // Must precede add<C>(): on an active object the create hook could run before the
        // references below are set.
        holder.set_active(false);
        C& controller = holder.add<C>();
        platform::BehaviourTypes types;
        types.add<C>("controller");
        // The fields come from the controller's own table, so a new reference is wired without a
        // change here. A kind with no branch below gets a bare object with only a RectTransform,
        // and needs a branch if the controller uses its component.
        for (const auto& field : types.table("controller").fields()) {
            platform::SceneObject& o = engine_.create_object(field.name, &root);
            o.add<platform::RectTransform>();
            if (field.kind == "TextLabel") {
                o.add<platform::TextLabel>();
            } else if (field.kind == "ScrollBar") {
                o.add<platform::ScrollBar>();
            } else if (field.kind == "Image") {
                o.add<platform::Image>();
            } else if (field.kind == "PanelGroup") {
                o.add<platform::PanelGroup>();
            } else if (field.kind == "Button") {
                o.add<platform::Button>();
                o.add<platform::Image>();
                engine_.create_object("Text", &o).add<platform::TextLabel>();
            }
            // Windows start hidden, as the layouts have them.
            if (field.name.find("pnl") != std::string::npos || field.name == "g_lbl_ItemInstalado") {
                o.set_active(false);
            }
            field.set(controller, o);
        }
        holder.set_active(true);
        return controller;
    }

    platform::SceneObject* object(platform::ObjectHandle h) { return engine_.resolve(h); }
    // Reads only the object's own flag, not its parents', and takes a handle that resolves to
    // nothing as hidden.
    bool shown(platform::ObjectHandle h) {
        platform::SceneObject* o = object(h);
        return o != nullptr && o->active_self();
    }
    template <class T>
    static std::string text(const platform::ComponentRef<T>& label) {
        // The marker keeps a reference that was never wired apart from a label whose text is
        // empty.
        return label.get() == nullptr ? std::string("<unset>") : label->text();
    }
    static std::string caption(const platform::ComponentRef<platform::Button>& button) {
        // Relies on the "Text" child that open() gives each button; neither the child nor its
        // label is checked.
        return button->owner().find_child("Text")->get<platform::TextLabel>()->text();
    }

    // The profile as the save file holds it now.
    cls_GeneralDataModel::cls_Jugador_InfoUsuario saved() {
        // Opens a second store on the same folder, so it sees what was written and not the live
        // profile. give_car() changes only memory, and value() throws when there is no profile to
        // read.
        cls_Persistencia store(folder_);
        return store.mtd_Obtener_InfoUsuario().value();
    }

    // Root objects named as the car builds name their cars.
    int cars_in_scene() {
        int count = 0;
        for (const auto& root : engine_.scene().roots()) {
            // Adds 1 for a root that passes all three tests. One already marked destroyed is left
            // out, so replacing a car does not count as two, and the "body" child tells a built
            // car from an empty object of that name.
            count += root->name() == cls_LogicaNegocio::vehicle_name && !root->is_destroyed() &&
                     root->find_child("body") != nullptr;
        }
        return count;
    }

    std::filesystem::path folder_;
    platform::Engine engine_{std::make_unique<platform::HeadlessBackend>()};
};
