#include "race/EngineSoundBridge.h"

void EngineSoundBridge::ShiftType() {
    releaseGasPedalAtShifting = releaseGasPedalAtShifting == ReleaseGasPedalAtShifting::True
                                    ? ReleaseGasPedalAtShifting::False
                                    : ReleaseGasPedalAtShifting::True;
}

bool EngineSoundBridge::mtd_PedalConAcelerador(const puerto::EngineModelPort& m) const {
    return releaseGasPedalAtShifting == ReleaseGasPedalAtShifting::True ? !m.shifting() : true;
}

bool EngineSoundBridgeMobile::mtd_PedalConAcelerador(const puerto::EngineModelPort& m) const {
    return !m.shifting();
}
