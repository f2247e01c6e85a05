#pragma once
// The store's in-app review service. A review goes in two steps, each finishing later on a
// thread of the service's own: request a review flow, which gives a review-info object or an
// error; then launch the flow with that object, which gives success or an error. Whether the
// store shows its dialog at all is the store's business.
#include <functional>
#include <memory>
#include <string>

namespace cb {

// What a successful request hands to the launch; opaque to the game.
struct ReviewInfo {
    std::string token;
};

class IReviewManager {
public:
    // An empty error means success.
    using RequestDone = std::function<void(std::shared_ptr<const ReviewInfo> info, std::string error)>;
    using LaunchDone = std::function<void(std::string error)>;

    // A client may be dropped while a step is still running: the step still completes, and its
    // callback must not need the client.
    virtual ~IReviewManager() = default;
    virtual void RequestReviewFlow(RequestDone done) = 0;
    virtual void LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info, LaunchDone done) = 0;
};

class IStoreReviewService {
public:
    virtual ~IStoreReviewService() = default;
    virtual std::unique_ptr<IReviewManager> CreateReviewManager() = 0;
};

}  // namespace cb
