/*
 * Shows the consent form on request and passes the player's choice back once. Present may wait in
 * the main-thread queue before the form appears, and Answer then hides it and calls the stored
 * callback.
 */
#include "game/splash/ConsentFormPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/services/MainThreadDispatcher.h"

namespace cb {

void ConsentFormPanel::Awake() { Consent::SetPresenter(this); }

void ConsentFormPanel::OnDestroy() { Consent::SetPresenter(nullptr); }

void ConsentFormPanel::Present(std::function<void(bool)> answer) {
    Ref<ConsentFormPanel> self(this);
    MainThreadDispatcher::Enqueue([self, answer = std::move(answer)] {
        ConsentFormPanel* me = self.get();
        if (!me) return;
        me->answer_ = answer;
        if (GameObject* f = me->form.get()) f->SetActive(true);
    });
}

void ConsentFormPanel::Answer(bool consented) {
    if (!answer_) return;
    auto answer = std::move(answer_);
    // Cleared before the call, so a repeated press is ignored and the callback can present the
    // form again.
    answer_ = nullptr;
    if (GameObject* f = form.get()) f->SetActive(false);
    Log::Info(consented ? "Consent form: consented" : "Consent form: did not consent");
    answer(consented);
}

}  // namespace cb
