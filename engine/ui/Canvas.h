#pragma once
// The root of a screen of UI, drawn over the cameras. It scales a layout made for the reference
// resolution to the real screen: match 0 keeps the width, 1 keeps the height, between blends
// them (in log space, so halving and doubling weigh the same).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace cb {

class Canvas : public Component {
public:
    Vec2 referenceResolution{540, 960};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;

    float scaleFactor() const;  // screen pixels per canvas unit
    Vec2 size() const;          // the canvas in canvas units

    void Awake() override;  // gives the object a RectTransform if it has none
};

// Fades and blocks the UI below it as one.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips the graphics below it to its rectangle (scroll views).
class RectMask2D : public Component {};

}  // namespace cb
