#pragma once
// How much of the current area is painted in the picked colour: the colour counter of the area
// painter's selected area, asked for the share of the gameplay screen's coverage colour. The
// counter keeps its counts as texels change, so reading this every frame is cheap.
#include "engine/core/Component.h"

namespace cb {

class ColorCounter;
class ColorReference;

class ColorPercentage : public Component {
public:
    int TotalPaintArea = 0;  // the last total read by Total()
    int coloredArea = 0;     // the colour's count saved by UpdateSolid()

    float Ratio();  // 0..1
    int Total();
    int Solid();  // texels in the colour painted since the last UpdateSolid()
    void UpdateSolid();

private:
    static ColorCounter* Counter();
    static ColorReference* Coverage();
};

}  // namespace cb
