/*
 * Counts a text label up from 0 to a random target with a linear tween. Start queues the count on
 * ThreadDispatcher instead of starting it directly, and each tween step stores the number and
 * writes its short form to the label.
 */
#include "game/ui/CounterScript.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"
#include "game/services/ThreadDispatcher.h"

namespace cb {

std::string CounterScript::FormatNumber(int value) {
    if (value < 10000) return std::to_string(value);
    // 12345 gives 123 tenths and so "12.3k"; 99996 rounds up to 1000 tenths, which divide evenly
    // and print as "100k".
    const float thousands = float(value) / 1000.0f;
    // Tenths, rounded half away from zero as the "0.#" pattern does.
    const int64_t tenths = std::llround(double(thousands) * 10.0);
    char buf[32];
    if (tenths % 10 == 0) std::snprintf(buf, sizeof buf, "%lldk", static_cast<long long>(tenths / 10));
    else
        std::snprintf(buf, sizeof buf, "%lld.%lldk", static_cast<long long>(tenths / 10),
                      static_cast<long long>(tenths % 10));
    return buf;
}

void CounterScript::Start() {
    Ref<CounterScript> self(this);
    ThreadDispatcher::Enqueue([self] {
        // The component may be destroyed before the queued call runs.
        if (!self) return;
        self->AddToTextOverTime(0, Random::Range(self->targetValue, self->targetValue1), 2);
    });
}

void CounterScript::AddToTextOverTime(int initialValue, int target, float time) {
    Ref<CounterScript> self(this);
    // Looked up once for the whole tween; without a Text the count still runs and value_ follows
    // it.
    Ref<Text> label(gameObject()->GetComponent<Text>());
    Tweens()
        .FromTo<int>(
            [self, label](int v) {
                if (!self) return;
                self->value_ = v;
                if (label) label->text = FormatNumber(v);
            },
            initialValue, target, time, this)
        .SetEase(Ease::Linear);
}

}  // namespace cb
