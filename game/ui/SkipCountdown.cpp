/*
 * Works on the screen's own timer fields and on stored keys, so a count can outlive the scene it
 * began in. Resume decides between counting and a free button, Run ticks once a second, and End
 * unlocks the button and resets both times.
 */
#include "game/ui/SkipCountdown.h"

#include <charconv>

#include "engine/core/World.h"
#include "game/flow/PlayContext.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

std::string SkipCountdown::Text(float seconds) {
    char buf[32];
    // to_chars writes no terminating zero, so the string is built from the range it returns.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds);
    return ec == std::errc{} ? std::string(buf, end) : std::to_string(seconds);
}

void SkipCountdown::Resume() {
    UIManager& s = screen_;
    const bool skipped = keys::ForwardPressed.Get() == 1 && keys::CanEnter.Get() == 1;
    const float stored = keys::TimerRemaining.Get();
    if ((skipped || stored > 0) && keys::CameFromSplash.Get() == 0) {
        // Stored time wins over a new full count. timeRemaining must be set before RunTimer
        // starts, as Run ends at once on 0.
        if (stored > 0) {
            s.timeRemaining = stored;
            if (s.timerText) s.timerText->text = Text(s.timeRemaining);
        } else {
            s.timeRemaining = s.timerDuration;
            // Cleared so that one skip starts a full count only once.
            keys::CanEnter.Set(0);
        }
        if (s.timerText) s.timerText->gameObject()->SetActive(true);
        s.StartCoroutine(s.RunTimer());
        if (s.myButton) s.myButton->interactable = false;
    } else {
        // The splash flag is used up here; stored time stays and counts at the next Resume.
        if (keys::CameFromSplash.Get() == 1) keys::CameFromSplash.Set(0);
        if (s.myButton) s.myButton->interactable = true;
    }
}

Routine SkipCountdown::Run() {
    // A fraction costs a whole last second: 2.5 goes to 1.5, 0.5 and -0.5, three waits.
    while (screen_.timeRemaining > 0) {
        co_await Seconds{1};
        screen_.timeRemaining -= 1;
        if (play::InScene(names::kGameplayScene)) screen_.UpdateTimerText();
    }
    screen_.TimerEnded();
}

void SkipCountdown::ShowTime() {
    if (screen_.timerText) screen_.timerText->text = Text(screen_.timeRemaining);
}

void SkipCountdown::End() {
    UIManager& s = screen_;
    if (s.timerText) s.timerText->gameObject()->SetActive(false);
    if (s.myButton) s.myButton->interactable = true;
    s.timeRemaining = s.timerDuration;
    keys::TimerRemaining.Set(0);
    s.UpdateTimerText();
}

void SkipCountdown::StoreRemaining() {
    // The strict bounds leave out a finished count, which End has put back to timerDuration, 60 by
    // default.
    if (screen_.timeRemaining > 0 && screen_.timeRemaining < 60) keys::TimerRemaining.Set(screen_.timeRemaining);
}

}  // namespace cb
