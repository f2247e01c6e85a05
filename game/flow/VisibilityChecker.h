#pragma once
// Marker of a picture whose visibility stops the start-up zoom: set while any camera sees it.
// "Sees" means a camera that draws the object's layer has the renderer's bounds in its view;
// it is worked out after every frame's updates, so it follows the cameras as they zoom.
#include "engine/core/Component.h"

namespace cb {

class VisibilityChecker : public Component {
public:
    bool isZooming = false;

    void LateUpdate() override;
    void OnDisable() override { isZooming = false; }

    // True when an enabled camera that draws this object's layer has its renderer in view.
    bool SeenByAnyCamera() const;
};

}  // namespace cb
