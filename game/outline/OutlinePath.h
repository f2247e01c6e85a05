#pragma once
// One outline segment of a picture: its spline, the line drawn along it, and the camera values
// that go with it. Tracing reveals the line by moving its clip range behind the pen.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/LineMesh.h"
#include "engine/spline/Spline.h"

namespace cb {

class OutlinePath : public Component {
public:
    Ref<Spline> sComputer;     // the path; control points in world space
    Ref<LineMesh> splineMesh;  // the line along the path; its clip range shows the traced part
    Ref<GameObject> Dots;   // dotted guide while the segment is current (may be unset)
    Ref<GameObject> Emoji;  // decoration shown when the segment is left (may be unset)
    float orthographicSize = 5;
    float preOrthographicSize = 5;
    Vec3 camPos{0, 0, -1};
    Vec3 preCamPos{0, 0, -1};
    bool changeCamera = false;
    bool changeCamPos = false;
    // Set by the picture: what the segment's completion reveals (scenery pieces).
    std::vector<std::function<void()>> onComplete;

    void SetActiveDots(bool on) {
        if (Dots) Dots->SetActive(on);
    }
};

}  // namespace cb
