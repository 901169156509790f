// The names the race HUD's layout file binds: the controllers' scene references and button
// operations, and the fields of the HUD's own behaviours.
#include "race/checkpoint_race.h"
#include "race/cls_LogicaPrincipalEscena.h"
#include "race/cls_Pocicionometro.h"
#include "race/obj_IndicadorValores.h"

namespace {

// What both race controllers show and offer.
template <class C>
void bind_common(platform::Bindings<C>& b) {
    using R = RaceControllerBase;
    // The string is the name the layout file uses, and the member pointer is what it reaches, so
    // changing a string breaks that layout binding while a C++ rename only needs the pointer
    // updated. The pointers are to members of RaceControllerBase, which lets one list serve both
    // controllers. The front and back cameras and the two countdown sounds are not listed, because
    // the set-up code looks them up at run time. Of the operations, only mtd_BOTON_CameraViewBack
    // takes an argument, an int.
    b.field("g_obj_PanelVentanas", &R::g_obj_PanelVentanas)
        .field("g_obj_PanelVentana_Win", &R::g_obj_PanelVentana_Win)
        .field("g_obj_PanelVentana_Lost", &R::g_obj_PanelVentana_Lost)
        .field("g_obj_PanelMainMenuGame", &R::g_obj_PanelMainMenuGame)
        .field("g_obj_PanelControles", &R::g_obj_PanelControles)
        .field("g_obj_PanelConteoArranque", &R::g_obj_PanelConteoArranque)
        .field("g_obj_PanelControlesPantallas", &R::g_obj_PanelControlesPantallas)
        .field("g_obj_PanelControlesJoistick", &R::g_obj_PanelControlesJoistick)
        .field("g_obj_PanelControlesFlechas", &R::g_obj_PanelControlesFlechas)
        .field("g_txt_BestLap_Final", &R::g_txt_BestLap_Final)
        .field("g_txt_TimeLeft_Final", &R::g_txt_TimeLeft_Final)
        .field("g_txt_ConteoArranque", &R::g_txt_ConteoArranque)
        .field("g_InfoEvento_NombreCircuito", &R::g_InfoEvento_NombreCircuito)
        .field("g_InfoEvento_Distancia", &R::g_InfoEvento_Distancia)
        .field("g_InfoEvento_Laps", &R::g_InfoEvento_Laps)
        .field("g_InfoEvento_VelocidadViento", &R::g_InfoEvento_VelocidadViento)
        .field("g_InfoEvento_Temperatura", &R::g_InfoEvento_Temperatura)
        .field("g_InfoEvento_TiempoDelDia", &R::g_InfoEvento_TiempoDelDia)
        .field("g_InfoEvento_MapaPista", &R::g_InfoEvento_MapaPista)
        .field("g_txt_KmpMph", &R::g_txt_KmpMph)
        .field("g_obj_FondoMiniMap_Mask", &R::g_obj_FondoMiniMap_Mask)
        .field("g_obj_PanelVelocimetroRpm", &R::g_obj_PanelVelocimetroRpm)
        .field("g_obj_PanelTimePositionLap", &R::g_obj_PanelTimePositionLap)
        .field("g_obj_PanelContador", &R::g_obj_PanelContador)
        .field("g_obj_PanelShowInfoCircuito", &R::g_obj_PanelShowInfoCircuito)
        .operation("mtd_MENU_Show_pnlMainMenuGame", &R::mtd_MENU_Show_pnlMainMenuGame)
        .operation("mtd_MENU_Continue", &R::mtd_MENU_Continue)
        .operation("mtd_MENU_ResetCarPosition", &R::mtd_MENU_ResetCarPosition)
        .operation("mtd_MENU_LeaveGame", &R::mtd_MENU_LeaveGame)
        .operation("mtd_MENU_Next", &R::mtd_MENU_Next)
        .operation("mtd_MENU_ExitGame", &R::mtd_MENU_ExitGame)
        .operation("mtd_BOTON_ChangeView", &R::mtd_BOTON_ChangeView)
        .operation("mtd_BOTON_CameraViewBack", &R::mtd_BOTON_CameraViewBack);
}

}  // namespace

// Adds the lap race's own result widgets to the shared list. The position label and the three cup
// images are members of this class, not of the base, so they cannot move into bind_common.
void cls_LogicaPrincipalEscena::bindings(platform::Bindings<cls_LogicaPrincipalEscena>& b) {
    bind_common(b);
    b.field("g_txt_Position_Final", &cls_LogicaPrincipalEscena::g_txt_Position_Final)
        .field("g_img_Copa_Oro", &cls_LogicaPrincipalEscena::g_img_Copa_Oro)
        .field("g_img_Copa_Plata", &cls_LogicaPrincipalEscena::g_img_Copa_Plata)
        .field("g_img_Copa_Bronce", &cls_LogicaPrincipalEscena::g_img_Copa_Bronce);
}

// The checkpoint race binds nothing beyond the shared names, so a layout for it cannot refer to
// the position label or the cups.
void cls_LogicaChekPoint::bindings(platform::Bindings<cls_LogicaChekPoint>& b) {
    bind_common(b);
}

void obj_IndicadorValores::bindings(platform::Bindings<obj_IndicadorValores>& b) {
    // Each segment array is bound whole under one name, 13 images for speed and 7 for revs.
    // Element order matters, since index 0 is the lowest speed segment. The name txt_Rpm has to
    // stay although that label shows the gear. The static speed and rev values are not bound.
    b.field("txt_Velocidad", &obj_IndicadorValores::txt_Velocidad)
        .field("txt_Rpm", &obj_IndicadorValores::txt_Rpm)
        .field("img_Velocimetro", &obj_IndicadorValores::img_Velocimetro)
        .field("img_Rpm", &obj_IndicadorValores::img_Rpm)
        .field("sprite_HudBar_off", &obj_IndicadorValores::sprite_HudBar_off)
        .field("sprite_HudBar_on", &obj_IndicadorValores::sprite_HudBar_on);
}

void cls_Pocicionometro::bindings(platform::Bindings<cls_Pocicionometro>& b) {
    // The single label is all the layout supplies to this behaviour.
    b.field("g_txt_PosicionActualUsr", &cls_Pocicionometro::g_txt_PosicionActualUsr);
}
