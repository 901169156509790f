#pragma once
// A position trigger, named by its number in driving order from the finish line ("1", "2", ...):
// records where each car was last seen, warns the player driving the wrong way and marks half-way.
#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/object_handle.h"
#include "platform/ui/image.h"
#include "race/cls_Pocicionometro.h"

class cls_ActivadorPosicion : public platform::Behaviour {
  public:
    // Scene settings, the same on every trigger of a track.
    int g_int_ValorMaxActivadorPosicion = 0;
    int g_int_ValorMidadActivadorPosicion = 0;
    platform::ObjectHandle g_pnlSentidoContrario;
    platform::ComponentRef<platform::Image> g_obj_ImgWrongWay;

    static inline cls_Pocicionometro::RegistroPosicion g_obj_DataPositionTable_User;
    static inline cls_Pocicionometro::RegistroPosicion g_obj_DataPositionTable_Bot_1;
    static inline cls_Pocicionometro::RegistroPosicion g_obj_DataPositionTable_Bot_2;
    static inline cls_Pocicionometro::RegistroPosicion g_obj_DataPositionTable_Bot_3;
    static inline int g_int_PosicionAnterior = 0;
    static inline int g_int_PosicionActual = 0;
    static inline int g_int_ValorMaxActPos = 0;
    static inline bool g_bool_MitadPositionAlcanzada = false;

    void on_start() override;
    void on_trigger_enter(platform::SceneObject& other) override;

  private:
    // True when the player is going the wrong way; moves the previous trigger on in every case.
    bool mtd_DetectarSentidoContrario(int int_pIdActivador);
    void mostrar_sentido_contrario(bool bol_pMostrar);
};
