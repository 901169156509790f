/*
 * Remembers how the latest profile save went and prints failures on stderr. save_and_report writes
 * the profile and passes the resulting error to record_save_outcome, which sets or clears the
 * shared state that the other functions read. That state has no lock, so calls must not overlap
 * between threads.
 */
#include "rules/save_failure.h"

#include <cstdio>

#include "persistence/cls_Persistencia.h"

namespace save_report {

namespace {
// Run-wide, like the other state that lives across screens.
std::optional<std::string> last_failure;
// Kept apart from last_failure: dismissing the notice leaves the reason readable until a save
// succeeds.
bool notice_pending = false;
// A later good save does not lower this; only reset_save_report does.
int failure_count = 0;
}  // namespace

void save_and_report(cls_Persistencia& persistencia,
                     const cls_GeneralDataModel::cls_Jugador_InfoUsuario& perfil) {
    persistencia.mtd_Actualizar_InfoUsuario(perfil);
    record_save_outcome(persistencia.save_error());
}

void record_save_outcome(const std::optional<std::string>& error) {
    if (!error) {
        last_failure.reset();
        notice_pending = false;
        return;
    }
    last_failure = *error;
    notice_pending = true;
    ++failure_count;
    std::fprintf(stderr,
                 "circuito: the profile could not be saved: %s; the game goes on with the profile in memory "
                 "and tries again at the next change\n",
                 error->c_str());
}

// The reference is to the live value, which the next recorded save changes; copy it to keep a
// reason.
const std::optional<std::string>& save_failure() {
    return last_failure;
}

bool save_failure_notice_pending() {
    return notice_pending;
}

void dismiss_save_failure_notice() {
    notice_pending = false;
}

int save_failures_in_run() {
    return failure_count;
}

void report_unreadable_profile(const std::filesystem::path& archivo, const std::filesystem::path& guardado,
                               const std::string& motivo) {
    std::fprintf(stderr,
                 "circuito: the save file %s could not be read (%s); it was kept as %s and a new profile was "
                 "started\n",
                 archivo.c_str(), motivo.c_str(), guardado.c_str());
}

void report_stale_temporaries_removed(std::size_t cuantos, const std::filesystem::path& archivo) {
    std::fprintf(stderr,
                 "circuito: removed %zu temporary file%s left beside %s by a save that did not finish\n",
                 cuantos, cuantos == 1 ? "" : "s", archivo.c_str());
}

void reset_save_report() {
    last_failure.reset();
    notice_pending = false;
    failure_count = 0;
}

}  // namespace save_report
