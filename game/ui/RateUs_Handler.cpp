#include "game/ui/RateUs_Handler.h"

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "game/services/AnalyticsServices.h"
#include "game/ui/InAppReview.h"

namespace cb {
namespace {

// The rating goes straight to Firebase Analytics, past the game's event log.
void LogDirect(const std::string& name) {
    if (IFirebaseAnalyticsSdk* sdk = AnalyticsServices::GetFirebase()) sdk->LogEvent(name);
}
void LogDirect(const std::string& name, const std::string& parameter, const std::string& value) {
    if (IFirebaseAnalyticsSdk* sdk = AnalyticsServices::GetFirebase()) sdk->LogEventWithParameter(name, parameter, value);
}

}  // namespace

const char* RateUs_Handler::RatingName(int stars) {
    static const char* const names[] = {"OneStar", "TwoStar", "ThreeStar", "FourStar", "FiveStar"};
    return stars >= 1 && stars <= 5 ? names[stars - 1] : "";
}

void RateUs_Handler::RateStar(int selectedStar) { StartCoroutine(StarActive(selectedStar)); }

Routine RateUs_Handler::StarActive(int n) {
    for (int i = 0; i < n; ++i) {
        if (i < int(Star.size()) && Star[size_t(i)]) {
            Ref<GameObject> star = Star[size_t(i)];
            star->SetActive(true);
            Tweens()
                .To<Vec3>([star] { return star ? star->localScale : Vec3{1, 1, 1}; },
                          [star](Vec3 s) {
                              if (star) star->localScale = s;
                          },
                          Vec3{1, 1, 1}, 0.2f, star.get())
                .SetEase(Ease::OutBounce);
        }
        co_await Seconds{0.15f};
    }
    if (n >= 1 && n <= 5) LogDirect("Rate_Game", "rated", RatingName(n));
    if (n < 4) {
        Cross();
        co_return;
    }
    LogDirect("RateUsAcceptedAfter" + std::to_string(PlayerPrefs::GetInt("RateCounter")) + "Turns");
    PlayerPrefs::SetInt("Rated", 1);
    if (InAppReview::Instance) InAppReview::Instance->ShowInGameRating();
    if (myParent) myParent->SetActive(false);
}

void RateUs_Handler::Cross() {
    if (myParent) myParent->SetActive(false);
}

void RateUs_Handler::OnDisable() {
    for (auto& star : Star) {
        if (!star) continue;
        Tweens().Kill(star.get());
        star->SetActive(false);
        star->localScale = {2, 2, 2};
    }
}

}  // namespace cb
