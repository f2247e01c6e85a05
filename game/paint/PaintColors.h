#pragma once
// The painting phase of a picture. This is the seam the colouring grows from: it holds the areas,
// their correct colours and what the level manager hands it; moving the pen and laying paint come
// with the colouring itself.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "game/paint/PaintArea.h"
#include "game/pens/DrawingBase.h"

namespace cb {

class PenControl;

class PaintColors : public DrawingBase {
public:
    static inline PaintColors* instance = nullptr;

    Ref<GameObject> pen;          // the pen object, moved while painting
    Ref<GameObject> AudioObj;     // painting sound, active while the player rubs
    Ref<GameObject> AudioOffObj;  // the line sound; handed over, unused here
    std::vector<Ref<PaintArea>> PaintAreas;  // painting order
    float orthographicSize = 5;
    Vec3 camPos{0, 0, -1};
    bool changeCamera = true;
    bool changeCamPos = true;
    std::vector<Color> correctColors;   // by area index
    std::vector<Color> selectedColors;  // the player's picks, in order
    bool ChangeForTab = false;
    float offset = 0;
    bool changeRawPosition = false;
    float rawScale = 1;
    Vec3 targetRawPosition{0, 0, 0};
    int index = -1;  // current area; -1 before the first
    Ref<PenControl> Controller;
    int wrongColors = 0;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // The area at `index`, or the first one when `index` is out of range (nullptr when none).
    PaintArea* SelectedArea() const {
        if (index >= 0 && index < int(PaintAreas.size())) return PaintAreas[index].get();
        return PaintAreas.empty() ? nullptr : PaintAreas[0].get();
    }

    void Initilize() override { LoadArea(); }
    void DoUpdate() override {}
    void LoadArea() {}
};

}  // namespace cb
