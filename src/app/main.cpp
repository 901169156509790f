// circuito [--headless] [--script FILE] [--race EVENT] [--data-dir DIR] [--settings FILE] ...
// Exit status: 0 done, 1 a script expectation or the game failed, 2 bad command line or settings
// (or nothing to do), 3 a headless race that never ended, 4 a race whose outcome could not be saved.
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/game.h"
#include "content/layout/screen_layout.h"
#include "platform/settings/options.h"
#include "platform/settings/settings_error.h"

int main(int argc, char* argv[]) {
    platform::Options options;
    try {
        options = platform::parse_options(argc, argv);
    } catch (const platform::SettingsError& e) {
        std::cerr << "circuito: " << e.what() << "\n" << platform::options_usage("circuito");
        return 2;
    }
    if (options.help) {
        std::cout << platform::options_usage("circuito");
        return 0;
    }
    try {
        circuito_app::Game game(options);
        const int status = game.run(std::cout, std::cerr);
#ifndef __SANITIZE_ADDRESS__
        if (game.engine().backend().headless()) {
            // All a run keeps is written by now (a save replaces its file at once), so a headless run
            // ends without taking its scene, physics and resources apart, a few per cent of a short
            // run. Builds with leak checks take everything apart, so that the checks see it all.
            std::fflush(nullptr);
            std::_Exit(status);
        }
#endif
        return status;
    } catch (const platform::SettingsError& e) {
        std::cerr << "circuito: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "circuito: " << e.what() << "\n";
        return 1;
    }
}
