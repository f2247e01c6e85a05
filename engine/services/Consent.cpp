#include "engine/services/Consent.h"

#include "engine/services/Services.h"

#include <mutex>

namespace cb {
namespace {
std::mutex g_presenterMutex;
IConsentFormPresenter* g_presenter = nullptr;
}  // namespace

void Consent::SetService(IConsentService* service) { Services::consent.store(service); }
IConsentService* Consent::Service() { return Services::consent.load(); }

void Consent::SetPresenter(IConsentFormPresenter* presenter) {
    std::lock_guard<std::mutex> lock(g_presenterMutex);
    g_presenter = presenter;
}

bool Consent::PresentForm(std::function<void(bool)> answer) {
    // Held while presenting, so the presenter cannot go away halfway; presenters only queue.
    std::lock_guard<std::mutex> lock(g_presenterMutex);
    if (!g_presenter) return false;
    g_presenter->Present(std::move(answer));
    return true;
}

}  // namespace cb
