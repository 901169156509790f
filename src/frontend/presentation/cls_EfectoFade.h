#pragma once
// Fades its object's panel group out over two seconds and then makes it ignore the pointer.
#include "platform/core/behaviour.h"

class cls_EfectoFade : public platform::Behaviour {
  public:
    // Starts the fade; throws std::runtime_error naming the object when it has no panel group.
    void mtd_FadePantalla();

  private:
    platform::Routine DoFade();
};
