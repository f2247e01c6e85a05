#pragma once
// A ring that fills while the player rubs: how much of the current area is painted in the picked
// colour, against the share at which DONE is offered. It reads the same coverage and threshold as
// the done button and changes nothing about when that shows. It is seen only while an area is
// being painted (no palette, no DONE yet, not while an undo reopens the palette), sits where DONE
// appears and gives way to it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace cb {

class Image;

class CoverageRing : public Component {
public:
    Ref<Image> track;  // the faint whole ring
    Ref<Image> fill;   // the part that fills, radially
    float fadeSeconds = 0.25f;
    float catchUp = 8;  // per second: how fast the drawn fill follows the coverage

    // Where the ring stands: painting now, and the coverage as a share of the threshold (0..1).
    struct Reading {
        bool painting = false;
        float progress = 0;
    };
    static Reading Read();

    float shownProgress() const { return shown_; }
    float visibility() const { return alpha_; }

    void Start() override;
    void LateUpdate() override;

private:
    void Apply();

    float shown_ = 0, alpha_ = 0;
    float trackAlpha_ = 1, fillAlpha_ = 1;
};

}  // namespace cb
