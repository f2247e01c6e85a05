#pragma once
// The age and ads notice of the splash scene. The consent flow switches it on when it ends. On
// the first start it stays up, holding the splash animation and the ad facade back until the
// player accepts; once accepted ("MaxAgeConsentValue" = 1) it hides itself at once on every
// later start and lets both go.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace cb {

class Animator;

class AdsAgeConsent : public Component {
public:
    static inline AdsAgeConsent* instance = nullptr;

    // The object carrying the ad facade: off until the notice is passed.
    Ref<GameObject> AdsManager;
    // The splash animation: held until the notice is passed.
    Ref<Animator> splashAnimator;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // The notice's buttons.
    void AcceptAdsConsent();
    void PrivacyPolicy();

    // True once the notice has let the splash go (this start).
    bool released() const { return released_; }

private:
    void Release();
    bool released_ = false;
};

}  // namespace cb
