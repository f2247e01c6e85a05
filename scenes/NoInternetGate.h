#pragma once
// The connectivity gate and its no-internet panel, on a canvas of their own drawn over every
// scene; the gate's object lives for the whole run.
#include "engine/core/World.h"

namespace cb {

class NoInternetHandler;

NoInternetHandler* BuildNoInternetGate(World& world);

}  // namespace cb
