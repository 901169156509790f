#pragma once
// A frame-time read-out in the top-left corner: smoothed frame duration in milliseconds and the
// frames per second it amounts to.
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/behaviour.h"

class cls_MostrarFPS : public platform::Behaviour {
  public:
    float deltaTime = 0.0f;  // seconds, smoothed
    glm::vec4 color{1.0f};

    void on_update() override;
    void on_gui() override;

    // "{0:0.0} ms ({1:0.} fps)" in the device's culture.
    std::string text() const;
};
