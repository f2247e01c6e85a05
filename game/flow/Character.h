#pragma once
// The root of a placed picture: names its outline drawer and area painter, carries the picture's
// flags, and starts the first drawing phase when the level manager places it.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace cb {

class DrawOutline;
class PaintColors;
class VisibilityChecker;

class Character : public Component {
public:
    bool canScaleInGallery = false;  // gallery picture: saves and resumes its progress
    Ref<DrawOutline> outlines;       // unset on pictures without an outline phase
    Ref<PaintColors> paintAreas;     // the area painter on child 0
    Ref<VisibilityChecker> _visibilityCheckers;
    bool GalleryCharacter = false;  // played in the gallery scene: starts in the colouring phase
    bool changeCamera = true;
    float comOrtho = 5;
    Vec3 comPos{0, 0, -1};
    Ref<GameObject> Ereaser;
    bool isEreaserWork = false;

    void OnEnable() override;

    void StartOutline();
    void StartPainting();
    void StopPainting();

private:
    Routine StartPaint();
};

}  // namespace cb
