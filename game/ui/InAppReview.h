#pragma once
// The store's review flow: a fresh client per request asks for a review flow and, when that
// gives a review info, launches it. Both steps finish on the store service's threads; their
// outcomes are moved to the main thread before the routine reads them. An error in either step
// ends the flow quietly.
#include <memory>

#include "engine/core/Component.h"
#include "game/services/StoreReview.h"

namespace cb {

class InAppReview : public Component {
public:
    static inline InAppReview* Instance = nullptr;

    std::unique_ptr<IReviewManager> _reviewManager;

    void Awake() override;
    void OnDestroy() override;

    void ShowInGameRating();
    Routine RequestAppReview();
};

}  // namespace cb
