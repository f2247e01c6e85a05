#pragma once
// The nib of the realistic mode's drawing tool. While the finger is down it sprays and stamps
// soft dots where the nib passes: at most one per `minDistance` of travel and never where a dot
// already lies (asked of the 2D colliders: a dot is an object named "dummyTexture(Clone)"). The
// dots are sprite masks over the fully coloured picture and grow to `maxScale` in `spreadSpeed`
// seconds. The `count`-th dot finishes the picture: it shows in full, the burst plays, the tool
// slides off to the right and, 1 s later, the realistic end screen opens.
//
// Finish timeline from the last stamp: 0 s Ended set, dots gone, picture in full, burst shown,
// slide starts; 1.0 s burst removed, end screen asked for, Ended cleared; 1.5 s slide done,
// myParent destroyed, Ended set again. The finish also ends the stroke: a finger still down
// stamps nothing more.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"

namespace cb {

class PenDrawingWithCollider : public Component {
public:
    // The drawing is finished (or finishing); the tool stops following the finger meanwhile.
    static inline bool Ended = false;
    static constexpr const char* kDotName = "dummyTexture(Clone)";
    static inline const Vec3 kSlideTo{50, -1.16f, 0};
    static constexpr float kSlideSeconds = 1.5f;

    Ref<GameObject> coloredSprite;            // its sprite renderer shows only inside the dots until the end
    Ref<GameObject> MaskParent;               // parent of every dot
    std::shared_ptr<Prefab> drawingTemplate;  // the dot: sprite mask and collider, named "dummyTexture"
    Ref<GameObject> particals;                // the burst at the end; none: no burst
    Ref<GameObject> myParent;                 // destroyed once the tool has slid away
    Ref<GameObject> SprayParticle;            // shown while the finger is down
    Ref<GameObject> nipPosition;              // where dots are stamped
    float minDistance = 0.1f;
    float checkRadius = 0.05f;  // not read
    float maxScale = 1.5f;
    float spreadSpeed = 0.5f;
    int totalMask = 0;
    int count = 0;
    bool isDrawing = false;
    Vec3 lastDrawingPosition{0, 0, 0};
    Ref<GameObject> newDot;

    void Update() override;      // press and release
    void LateUpdate() override;  // stamping, once the tool has moved this frame

    bool IsPositionOccupied(Vec3 position) const;
    void DestroyParticals();

private:
    Vec3 Nib() const;
    void Stamp(Vec3 at);
    void Finish();
    Routine Grow(Ref<GameObject> dot);
    Routine SlideAway(Vec3 to, float seconds);
};

}  // namespace cb
