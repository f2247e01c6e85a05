#pragma once
// The consent form as the player sees it: a panel that asks whether ads may use their data,
// with a consent and a do-not-consent button. The consent service asks for it from a thread of
// its own; the panel goes up on the main thread and the answer goes back to the service.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/Consent.h"

namespace cb {

class ConsentFormPanel : public Component, public IConsentFormPresenter {
public:
    Ref<GameObject> form;  // the panel, hidden until a form is shown

    void Awake() override;
    void OnDestroy() override;
    // Any thread.
    void Present(std::function<void(bool consented)> answer) override;
    // The panel's buttons.
    void Answer(bool consented);

    bool showing() const { return static_cast<bool>(answer_); }

private:
    std::function<void(bool)> answer_;
};

}  // namespace cb
