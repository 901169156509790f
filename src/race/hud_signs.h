#pragma once
// Small HUD pieces that show race state the race classes keep elsewhere: the wrong-way sign's
// text, which follows the sign's image (the position triggers switch only the image), and the
// running segment of a checkpoint race.
#include <string>
#include <vector>

#include "data/cls_GeneralDataModel.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

class WrongWaySign : public platform::Behaviour {
  public:
    static void bindings(platform::Bindings<WrongWaySign>& b);

    platform::ComponentRef<platform::Image> sign;
    platform::ComponentRef<platform::TextLabel> label;
    // The sign's backing plate, shown with the sign (optional).
    platform::ComponentRef<platform::Image> plate;

    void on_update() override;
    void on_gui() override;

  private:
    void follow_sign();
};

class SegmentLabel : public platform::Behaviour {
  public:
    static void bindings(platform::Bindings<SegmentLabel>& b);

    platform::ComponentRef<platform::TextLabel> label;

    // "2/5": the running segment's place among the lap's segments; the segment's own name when the
    // list does not hold it, and empty before the race has a segment.
    static std::string text(
        const std::string& running,
        const std::vector<cls_GeneralDataModel::cls_DatosCarrerasPorSegementos>* segments);

    void on_update() override;
};
