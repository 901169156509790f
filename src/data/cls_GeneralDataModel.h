#pragma once
// The game's data model: every record of the player profile and of the catalogues.
// The records are plain structs; the save file depends on the field order of the profile records.
#include "data/catalogue_records.h"
#include "data/profile_records.h"
