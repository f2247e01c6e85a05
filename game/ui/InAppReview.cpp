/*
 * Runs the store's two-step review as one coroutine. Each store callback queues its outcome on
 * ThreadDispatcher, where it fills a shared StepResult and finishes the operation the routine is
 * waiting on.
 */
#include "game/ui/InAppReview.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "game/services/ThreadDispatcher.h"

namespace cb {
namespace {

// One step's outcome, filled in on the main thread.
struct StepResult {
    AsyncOp done = std::make_shared<AsyncOperation>();
    std::shared_ptr<const ReviewInfo> info;
    std::string error;
};

}  // namespace

void InAppReview::Awake() { Instance = this; }

void InAppReview::OnDestroy() {
    // A component that is no longer the current instance must not clear the newer one.
    if (Instance == this) Instance = nullptr;
}

void InAppReview::ShowInGameRating() { StartCoroutine(RequestAppReview()); }

Routine InAppReview::RequestAppReview() {
    IStoreReviewService* service = StoreReview::Service();
    if (!service) {
        Log::Info("In app review: no store review service on this platform");
        co_return;
    }
    // Held in a member so that the manager outlives this call's waits; a later request replaces
    // it.
    _reviewManager = service->CreateReviewManager();
    if (!_reviewManager) co_return;

    // Shared by the routine and the callback, so a late callback still has a valid place to write.
    auto request = std::make_shared<StepResult>();
    _reviewManager->RequestReviewFlow([request](std::shared_ptr<const ReviewInfo> info, std::string error) {
        ThreadDispatcher::Enqueue([request, info = std::move(info), error = std::move(error)] {
            request->info = info;
            request->error = error;
            // Finish comes last because the routine reads info and error as soon as it resumes.
            request->done->Finish();
        });
    });
    co_await request->done;
    if (!request->error.empty() || !request->info) co_return;

    auto launch = std::make_shared<StepResult>();
    _reviewManager->LaunchReviewFlow(request->info, [launch](std::string error) {
        ThreadDispatcher::Enqueue([launch, error = std::move(error)] {
            launch->error = error;
            launch->done->Finish();
        });
    });
    co_await launch->done;
    if (launch->error.empty()) Log::Info("In app Review Successful!");
}

}  // namespace cb
