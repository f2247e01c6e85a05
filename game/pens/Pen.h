#pragma once
// An entry of the pen panel. Whether choosing it first needs a rewarded video is set per entry.
#include "engine/core/Component.h"

namespace cb {

class Pen : public Component {
public:
    bool playAd = false;
};

}  // namespace cb
