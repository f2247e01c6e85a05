#pragma once
// The store's in-app review service, behind an interface the platform fills in. A review goes in
// two steps, each finishing later on a thread of the service's own: request a review flow, which
// gives a review-info object or an error; then launch the flow with that object, which gives
// success or an error. Whether the store shows its dialog at all is the store's business. The
// game makes one client per request and moves the outcomes to the main thread itself.
#include "engine/services/Services.h"

namespace cb {

class StoreReview {
public:
    // The installer keeps the service alive until it installs nullptr.
    static void SetService(IStoreReviewService* service) { Services::storeReview = service; }
    static IStoreReviewService* Service() { return Services::storeReview; }
};

}  // namespace cb
