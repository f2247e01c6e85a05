#pragma once
// The splash scene's handlers. The one on the splash animation (isStartloading false) plays the
// animation for the screen class when its object is switched on: "SplashAnim1" on ordinary
// phones, "SplashAnim2" on tablets, the default state on tall phones. The start-up one
// (isStartloading true) prepares the vibration service, logs the processor class, and loads
// "Gameplay" when the animation's end calls LoadGamePlay.
#include "engine/core/Component.h"
#include "game/services/device/ProcessorType.h"

namespace cb {

class SplashHandler : public Component {
public:
    // The handler enabled last.
    static inline SplashHandler* instance = nullptr;

    bool isStartloading = false;

    void OnEnable() override;
    void OnDestroy() override;
    void Start() override;

    // The animation's end. Only the start-up handler loads; the other does nothing.
    void LoadGamePlay();
    ProcessorType GetProcessorType() const;

    bool loading() const { return loading_; }

private:
    bool loading_ = false;
};

}  // namespace cb
