#pragma once
// Switches the game's log off for the rest of the run when it starts. The splash scene carries
// it only when the "disableLogger" setting asks for it: the log file is how players' problems
// reach us, so it stays on by default.
#include "engine/core/Component.h"

namespace cb {

class DisableLogger : public Component {
public:
    void Start() override;
};

}  // namespace cb
