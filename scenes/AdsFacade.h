#pragma once
// The ad facade's object, kept across scene loads: the facade, both ad stacks, the Adjust sink and
// a canvas of its own above every other, holding the "no video" notice, the rewarded video panel
// and the ad diagnostics panel. Test ads and stopped ads come from GameSettings; the first stack's
// switch is the remote configuration's "LED_Reward".
//
// Built inactive, it waits for AdsManager::Activate(). Building again while one exists returns
// the one there.
#include "engine/core/World.h"

namespace cb {

constexpr int kAdsCanvasSortingOrder = 1000;

GameObject* BuildAdsFacade(World& world, bool active);

}  // namespace cb
