#pragma once
// Sits on a panel that must stop swiping: while the panel is up the swipe pad produces no
// movement.
#include "engine/core/Component.h"

namespace cb {

class PanelOpenCloseHandler : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace cb
