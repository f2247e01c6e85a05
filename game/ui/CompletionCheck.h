#pragma once
// What a finished picture shows once its last area is done: every area drawn whole in one colour
// (the one picked for it, or its correct colour where a gallery resume filled it in), no paint
// hint left breathing over it, and every spot of an area's colour shown in full. The bot checks a
// picture it finishes (so `colorbook playtest` does); tests run it over shipped pictures.
#include <cstddef>
#include <string>
#include <vector>

namespace cb {

class PaintColors;

class CompletionCheck {
public:
    // Seconds after the last done press by which a finished picture is whole (the spots of the
    // last area fade in over OtherObjects::kFadeSeconds).
    static constexpr float kSettleSeconds = 0.9f;

    // One line per fault, none when the picture is whole.
    static std::vector<std::string> Faults(PaintColors& painter);
    // The same in parts, to spread a large picture over frames: area `i` (its drawing, paint and
    // hint), then the colour spots. Faults is every area in order, then the spots.
    static void AreaFaults(PaintColors& painter, size_t i, std::vector<std::string>& out);
    static void SpotFaults(PaintColors& painter, std::vector<std::string>& out);
};

}  // namespace cb
