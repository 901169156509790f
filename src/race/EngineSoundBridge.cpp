/*
 * Settles whether an open throttle counts as a pressed pedal during a gear shift:
 * EngineSoundBridge can be toggled to keep it pressed, EngineSoundBridgeMobile always releases it.
 */
#include "race/EngineSoundBridge.h"

void EngineSoundBridge::ShiftType() {
    releaseGasPedalAtShifting = releaseGasPedalAtShifting == ReleaseGasPedalAtShifting::True
                                    ? ReleaseGasPedalAtShifting::False
                                    : ReleaseGasPedalAtShifting::True;
}

bool EngineSoundBridge::pedal_with_throttle(const port::EngineModelPort& m) const {
    return releaseGasPedalAtShifting == ReleaseGasPedalAtShifting::True ? !m.shifting() : true;
}

bool EngineSoundBridgeMobile::pedal_with_throttle(const port::EngineModelPort& m) const {
    return !m.shifting();
}
