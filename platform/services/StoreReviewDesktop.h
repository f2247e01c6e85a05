#pragma once
// The store's review service on a desktop, where there is no store: each step of a review
// completes on the service's own thread after a short delay, as a store's would, and the outcome
// goes to the log. A request gives a review info; a launch "shows" nothing and succeeds. Either
// step can be told to fail, so the game's error paths run here too.
#include <chrono>
#include <memory>
#include <string>

#include "engine/services/IStoreReview.h"

namespace cb {

class StoreReviewDesktop : public IStoreReviewService {
public:
    struct Options {
        std::chrono::milliseconds delay{300};
        std::string requestError;  // non-empty: every request fails with it
        std::string launchError;   // non-empty: every launch fails with it
    };

    StoreReviewDesktop();
    explicit StoreReviewDesktop(Options options);
    // Stops the thread; steps still waiting are dropped without a callback.
    ~StoreReviewDesktop() override;

    std::unique_ptr<IReviewManager> CreateReviewManager() override;

    // Steps that have called back so far.
    int requestsCompleted() const;
    int launchesCompleted() const;

    struct Core;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace cb
