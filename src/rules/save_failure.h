#pragma once
// What the player must hear about the save file. A save that fails (a full disk, a read-only folder)
// leaves the game going on the profile in memory, as the game's design wants, and the next change of
// the profile tries again; but the failure is not kept quiet: it goes to stderr as one line, and stays
// here for the screens (a notice the player may dismiss) and for `--race` (a non-zero exit).
#include <filesystem>
#include <optional>
#include <string>

#include "data/profile_records.h"

class cls_Persistencia;

namespace save_report {

// Saves the profile through `persistencia` (which never throws) and records the outcome.
void save_and_report(cls_Persistencia& persistencia,
                     const cls_GeneralDataModel::cls_Jugador_InfoUsuario& perfil);

// Records the outcome of one save: nullopt for a good save, which clears the failure; else the reason,
// which is also printed on stderr.
void record_save_outcome(const std::optional<std::string>& error);

// Why the last save failed (the write message, the file and the system's reason); nullopt once a later
// save succeeded, or when none failed.
const std::optional<std::string>& save_failure();

// True while the screens should show the failure notice: a save failed and the player has not dismissed
// the notice since. Every new failure shows it again.
bool save_failure_notice_pending();
void dismiss_save_failure_notice();

// The saves that failed in this run.
int save_failures_in_run();

// Start-up kept an unreadable save file aside and began a new profile: tells where it went, on stderr.
void report_unreadable_profile(const std::filesystem::path& archivo, const std::filesystem::path& guardado,
                               const std::string& motivo);

// Start-up removed temporary files that crashed saves left: says so on stderr.
void report_stale_temporaries_removed(std::size_t cuantos, const std::filesystem::path& archivo);

// Back to the start of a run.
void reset_save_report();

}  // namespace save_report
