#pragma once
// The five lamps of the start gantry follow the start sequence: one more lights red with each
// second from "Ready!" on, and all turn green at "GO!".
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object_handle.h"

namespace content {

class StartLights final : public platform::Behaviour {
  public:
    std::vector<platform::ObjectHandle> lamps;
    std::string lamp_off;
    std::string lamp_red;
    std::string lamp_green;
    void on_update() override;

    // How many lamps are red at a second of the start sequence, or -1 when they are green.
    static int lamps_lit(int second);
};

}  // namespace content
