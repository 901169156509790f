#pragma once
// The advert screen ("screen_VerAds"): loads one rewarded advert, plays it when the player asks,
// and on its reward hands over to the reward screen, which pays. Reached from event selection
// (the offered coins) and after a race (the race's earnings once more).
#include <string>

#include "platform/ads/rewarded_advert_visit.h"
#include "platform/core/behaviour.h"
#include "platform/core/bindings.h"
#include "platform/ui/text_label.h"

class cls_Pantalla_VerAds : public platform::Behaviour {
  public:
    using Label = platform::ComponentRef<platform::TextLabel>;

    Label g_txtBolivares;
    Label g_txtExperiencia;
    platform::ObjectHandle g_objShowLoading;
    platform::ObjectHandle g_objShowError;
    Label g_txtTitulo;

    static void bindings(platform::Bindings<cls_Pantalla_VerAds>& b);

    // "Watch video Ads to get " + the coins formatted with "$ {0:n}" + " coins".
    static std::string title_text(std::int64_t coins);

    void on_start() override;
    void on_update() override;

    void mtd_MostrarVideoPublicitario();
    void mtd_EntregarRecompensa();
    void mtd_SiguientePantalla();
    void mtd_Back();
    void mtd_Boton_CancelarVideoAds();

    const platform::RewardedAdvertVisit& advert() const { return advert_; }

  private:
    // One advert per visit, dropped with the scene.
    platform::RewardedAdvertVisit advert_;
    bool leaving_ = false;
};
