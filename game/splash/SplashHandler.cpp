/*
 * Splits its work on isStartloading: one handler only picks an animation state in Start, the other
 * sets up vibration there and later moves on to the gameplay scene. The loading_ flag latches on
 * the first accepted LoadGamePlay, so repeated calls start one load.
 */
#include "game/splash/SplashHandler.h"

#include <exception>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "game/fx/Vibration.h"
#include "game/services/device/DeviceProfile.h"
#include "game/services/device/ResCheck.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

void SplashHandler::OnEnable() { instance = this; }

void SplashHandler::OnDestroy() {
    // Another handler may have been enabled since and taken the pointer; only the current holder
    // clears it.
    if (instance == this) instance = nullptr;
}

void SplashHandler::Start() {
    if (!isStartloading) {
        Animator* animator = gameObject()->GetComponent<Animator>();
        if (!animator) return;
        // Switching the animator on starts it from its default state (tall phones keep that
        // one), so it goes on first and the screen's state is played over it.
        try {
            // A failure here is logged and not passed on, so the state for the screen is still
            // played.
            animator->SetEnabled(true);
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
        ResType screen = ResCheck::Current();
        if (screen == ResType::iphone6) animator->Play("SplashAnim1", 0, 0);
        else if (screen == ResType::tab) animator->Play("SplashAnim2", 0, 0);
        return;
    }
    Vibration::Init();
    Log::Info(std::string("Processor Type: ") + ToString(GetProcessorType()));
}

ProcessorType SplashHandler::GetProcessorType() const { return DeviceProfile::GetProcessorType(); }

void SplashHandler::LoadGamePlay() {
    if (!isStartloading || loading_) return;
    loading_ = true;
    // The flag is stored and running tweens are killed before the scene change is asked for.
    keys::CameFromSplash.Set(1);
    Tweens().KillAll();
    SceneManager::LoadSceneAsync(names::kGameplayScene);
}

}  // namespace cb
