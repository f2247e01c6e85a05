#pragma once
// One paintable area of a picture: its candidate colours, threshold, middle point and camera
// values. The area's object carries its mesh and renderer. For now it is the area's data only;
// painting into its texture grows from here.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace cb {

class PaintArea : public Component {
public:
    Ref<GameObject> MidPoint;       // where the pen goes when the area becomes current
    Ref<GameObject> Indication;     // the hint marker over the area
    std::vector<Color> colors;      // what the palette offers; one is the correct colour
    std::vector<std::function<void()>> onComplete;  // set by the picture: what completion reveals
    float maxRatio = 0;             // 0: the gameplay screen's default threshold
    int minSize = 0;                // texture size for weak devices; 0 means 128
    bool changeCamera = false;
    float orthographicSize = 5;
    bool changeCamPos = false;
    Vec3 camPos{0, 0, -1};
    bool makeFreeSquare = false;
    float CameraOffSet = 0.75f;

    void SetActiveIndicator(bool on) {
        if (Indication) Indication->SetActive(on);
    }
};

}  // namespace cb
