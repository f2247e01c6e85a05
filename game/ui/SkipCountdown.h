#pragma once
// The forward button's countdown after a skip: the button stays locked for `timerDuration`
// seconds (a minute), its text counting down, also across scene loads (the time left is stored
// as "TimerRemaining" when the player leaves by retry or next). The button, the text and the
// times are the screen's designer fields (`myButton`, `timerText`, `timerDuration`,
// `timeRemaining`).
#include <string>

#include "engine/core/Routine.h"

namespace cb {

class UIManager;

class SkipCountdown {
public:
    explicit SkipCountdown(UIManager& screen) : screen_(screen) {}

    // The screen is enabled: go on counting after a skip or with stored time left; otherwise
    // the button is free.
    void Resume();
    Routine Run();
    void ShowTime();
    void End();
    // Leaving while the countdown runs: the time left goes on on the next screen.
    void StoreRemaining();

    // Seconds in the shortest decimal form ("59", "3", "2.5").
    static std::string Text(float seconds);

private:
    UIManager& screen_;
};

}  // namespace cb
