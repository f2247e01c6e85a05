#pragma once
// Works out the screen class each time it is enabled and publishes itself; layout helpers and
// screens read ResCheck::instance->resType when they start, so its object must be enabled first.
#include "engine/core/Component.h"
#include "game/services/device/ProcessorType.h"

namespace cb {

class ResCheck : public Component {
public:
    static inline ResCheck* instance = nullptr;
    ResType resType = ResType::iphone6;

    void OnEnable() override;
    void OnDestroy() override;

    // The published class, or the current screen's when no ResCheck has been enabled (a reader
    // started too early still gets a sound answer).
    static ResType Current();
};

}  // namespace cb
