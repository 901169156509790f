#pragma once
// The second advert controller: for a scene that only needs the advert itself, without the
// advert screen's labels and title. It loads one rewarded advert when its scene starts, plays it
// on request, and after it pays hands over to the reward screen; closed without a reward, the
// player goes on as after a race (the maintenance screen for an own car, else event selection).
#include "platform/ads/rewarded_advert_visit.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"

class cls_LogicaPublicidad : public platform::Behaviour {
  public:
    platform::ObjectHandle g_objShowLoading;
    platform::ObjectHandle g_objShowError;

    static void bindings(platform::Bindings<cls_LogicaPublicidad>& b);

    void on_start() override;
    void on_update() override;

    void mtd_MostrarVideoPublicitario();
    void mtd_SiguientePantalla();

    const platform::RewardedAdvertVisit& advert() const { return advert_; }

  private:
    void show_object(platform::ObjectHandle handle, bool shown);
    void reward();

    platform::RewardedAdvertVisit advert_;
    bool leaving_ = false;
};
