/*
 * Plays a star tap as one coroutine, from the first lit star to the closing panel. RateStar starts
 * StarActive, which reports the rating only once its last star has had its wait. OnDisable leaves
 * the stars in the state the next run's bounce starts from.
 */
#include "game/ui/RateUs_Handler.h"

#include <string>

#include "engine/tween/TweenManager.h"
#include "game/ui/InAppReview.h"
#include "game/vocab/Events.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

// The rating goes straight to Firebase Analytics, past the game's event log.
using events::SendDirect;

}  // namespace

const char* RateUs_Handler::RatingName(int stars) {
    static const char* const names[] = {"OneStar", "TwoStar", "ThreeStar", "FourStar", "FiveStar"};
    return stars >= 1 && stars <= 5 ? names[stars - 1] : "";
}

void RateUs_Handler::RateStar(int selectedStar) { StartCoroutine(StarActive(selectedStar)); }

Routine RateUs_Handler::StarActive(int n) {
    for (int i = 0; i < n; ++i) {
        // The wait below also runs for a missing star, so the timing depends on n alone: n = 3
        // reports after 0.45 s.
        if (i < int(Star.size()) && Star[size_t(i)]) {
            Ref<GameObject> star = Star[size_t(i)];
            star->SetActive(true);
            // The star is passed as the tween's target, which is what lets OnDisable kill the
            // tween by star.
            Tweens()
                .To<Vec3>(
                    [star] {
                        return star ? star->localScale : Vec3{1, 1, 1};
                    },
                    [star](Vec3 s) {
                        if (star) star->localScale = s;
                    },
                    Vec3{1, 1, 1}, 0.2f, star.get())
                .SetEase(Ease::OutBounce);
        }
        co_await Seconds{0.15f};
    }
    if (n >= 1 && n <= 5) SendDirect(events::kRateGame, events::kRateGameParameter, RatingName(n));
    // A count of 0 or less also ends here, with no star lit and nothing reported.
    if (n < 4) {
        Cross();
        co_return;
    }
    SendDirect(events::RateUsAcceptedAfter(keys::RateCounter.Get()));
    keys::Rated.Set(1);
    if (InAppReview::Instance) InAppReview::Instance->ShowInGameRating();
    if (myParent) myParent->SetActive(false);
}

void RateUs_Handler::Cross() {
    if (myParent) myParent->SetActive(false);
}

void RateUs_Handler::OnDisable() {
    for (auto& star : Star) {
        if (!star) continue;
        // Killed before the reset, or a bounce still running would overwrite the scale set below.
        Tweens().Kill(star.get());
        star->SetActive(false);
        star->localScale = {2, 2, 2};
    }
}

}  // namespace cb
