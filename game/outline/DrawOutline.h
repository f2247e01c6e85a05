#pragma once
// The outline phase of a picture. This is the seam the tracing grows from: it holds what the
// picture and the level manager give it and starts on the first segment; moving the pen along
// the segments comes with the tracing itself.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/spline/SplineFollower.h"
#include "game/outline/OutlinePath.h"
#include "game/pens/DrawingBase.h"

namespace cb {

class PenControl;

class DrawOutline : public DrawingBase {
public:
    static inline DrawOutline* Instance = nullptr;

    bool StartEventCall = false;
    Ref<SplineFollower> OutlineFollower;     // on the pen object
    Ref<GameObject> AudioObj;                // the pen's line-drawing sound object
    std::vector<Ref<OutlinePath>> Outlines;  // tracing order
    Ref<OutlinePath> SelectedPath;
    Ref<PenControl> Controller;
    int index = 0;

    void Start() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    void Initilize() override;
    void DoUpdate() override {}
};

}  // namespace cb
