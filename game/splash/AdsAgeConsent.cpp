#include "game/splash/AdsAgeConsent.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/ads/AdsManager.h"
#include "game/services/BrowserOpener.h"
#include "game/services/GameSettings.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

void AdsAgeConsent::Awake() { instance = this; }

void AdsAgeConsent::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void AdsAgeConsent::OnEnable() {
    if (keys::MaxAgeConsentValue.GetOr(0) == 1) {
        Release();
        return;
    }
    if (GameObject* ads = AdsManager.get()) ads->SetActive(false);
    if (Animator* anim = splashAnimator.get()) anim->SetEnabled(false);
}

void AdsAgeConsent::AcceptAdsConsent() {
    keys::MaxAgeConsentValue.Set(1);
    Release();
}

// The ad facade starts here, and only here: its object comes on once the notice is passed.
void AdsAgeConsent::Release() {
    released_ = true;
    gameObject()->SetActive(false);
    if (GameObject* ads = AdsManager.get()) ads->SetActive(true);
    else cb::AdsManager::Activate();
    if (Animator* anim = splashAnimator.get()) {
        // The animation's object waits switched off until now (see the splash scene).
        anim->gameObject()->SetActive(true);
        anim->SetEnabled(true);
    }
}

void AdsAgeConsent::PrivacyPolicy() { BrowserOpener::OpenURL(GameSettings::Current().privacyPolicyUrl); }

}  // namespace cb
