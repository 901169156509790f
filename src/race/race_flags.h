#pragma once
// The race flags each controller keeps as statics of its own class: the lap race and the checkpoint
// race each instantiate this once, so their flags never mix.

template <class Controlador>
struct RaceFlags {
    // The clocks run: false from the scene's first frame, true from "GO!".
    static inline bool g_bol_CarreraIniciada = false;
    // The race is over: set by the finish line or by the time bar.
    static inline bool g_bol_FinCarrera = false;
    // The start sequence is running.
    static inline bool g_bol_MostrarConteoArranque = false;
};
