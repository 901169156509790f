/*
 * Holds the SQL that sorts players into money and experience ranges, with the matching labels, and
 * turns stored control and language values into names.
 */
#include "store.h"

namespace service::statistics_sql {

// The conditions are tried in order, so each needs only its upper limit: 10000 fails "< 10000" and
// gets 2. The results index money_labels(), so change both together.
const char* const kMoneyBucket =
    "CASE WHEN money < 0 THEN 0 WHEN money < 10000 THEN 1 WHEN money < 50000 THEN 2 "
    "WHEN money < 100000 THEN 3 WHEN money < 500000 THEN 4 WHEN money < 1000000 THEN 5 ELSE 6 END";

// The ranges of the game's daily prize.
const char* const kExperienceBucket =
    "CASE WHEN experience < 0 THEN 0 WHEN experience < 20 THEN 1 WHEN experience < 32 THEN 2 "
    "WHEN experience < 46 THEN 3 ELSE 4 END";

const std::vector<std::string>& money_labels() {
    static const std::vector<std::string> labels = {
        "<0", "0-9999", "10000-49999", "50000-99999", "100000-499999", "500000-999999", ">=1000000"};
    return labels;
}

const std::vector<std::string>& experience_labels() {
    static const std::vector<std::string> labels = {"<0", "0-19", "20-31", "32-45", ">=46"};
    return labels;
}

std::string control_label(std::string_view value) {
    if (value == protocol::values::kControlTilt) {
        return "tilt";
    }
    if (value == protocol::values::kControlGamepad) {
        return "gamepad";
    }
    if (value == protocol::values::kControlJoystick) {
        return "joystick";
    }
    // Any other value counts as arrows, so no player is left out.
    return "arrows";
}

std::string language_label(std::string_view value) {
    return value == protocol::values::kLanguageSpanish ? "spanish" : "english";
}

}  // namespace service::statistics_sql
