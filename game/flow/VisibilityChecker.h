#pragma once
// Marker of a picture whose visibility stops the start-up zoom: set while any camera sees it.
#include "engine/core/Component.h"

namespace cb {

class VisibilityChecker : public Component {
public:
    bool isZooming = false;
};

}  // namespace cb
