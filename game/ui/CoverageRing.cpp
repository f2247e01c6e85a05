/*
 * Shows painting progress as a ring by taking a fresh reading on each late update. Read turns the
 * state of the level, screen, painter and pen into a painting flag and a share of the threshold.
 * LateUpdate eases the visibility and the drawn share towards that reading, and Apply writes both
 * to the images.
 */
#include "game/ui/CoverageRing.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayContext.h"
#include "game/paint/ColorPercentage.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenControl.h"
#include "game/ui/UIManager.h"

namespace cb {

namespace {
bool Showing(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
}  // namespace

CoverageRing::Reading CoverageRing::Read() {
    Reading r;
    LevelManager* lm = play::Level();
    UIManager* ui = play::Screen();
    PaintColors* painter = play::Painter();
    PenControl* pen = play::Pen();
    if (!lm || !ui || !painter || !pen || !ui->percentageCalculator) return r;
    // If the pen is on another drawing, or the painter is inactive, the default reading goes back:
    // not painting, progress 0.
    if (pen->CurrentDrawing.get() != painter || !painter->gameObject()->activeInHierarchy()) return r;
    if (painter->index < 0 || painter->index >= int(painter->PaintAreas.size())) return r;
    const bool doneShowing = ui->CompleteBtn && ui->CompleteBtn->gameObject()->activeInHierarchy();
    if (Showing(ui->ColorsPallet) || doneShowing || ui->undoInProcess || ui->lastAreaDone() || ui->paletteOpening())
        return r;
    // The done button's own threshold: the area's, else the screen's fallback.
    const float threshold = lm->maxRatio != 0 ? lm->maxRatio : ui->percent;
    r.painting = true;
    // A ratio of 0.6 against a threshold of 0.8 gives 0.75. A threshold of 0 or less counts as
    // full, which also avoids dividing by zero.
    r.progress = threshold > 0 ? std::clamp(ui->percentageCalculator->Ratio() / threshold, 0.0f, 1.0f) : 1.0f;
    return r;
}

void CoverageRing::Start() {
    // The designed alphas are kept as the upper limit of the fade: a track at 0.3 is drawn at 0.15
    // when alpha_ is 0.5.
    if (track) trackAlpha_ = track->color.a;
    if (fill) fillAlpha_ = fill->color.a;
    Apply();
}

void CoverageRing::LateUpdate() {
    const float dt = world().time.deltaTime;
    Reading r = Read();
    // With fadeSeconds 0.25, a frame of 0.05 s moves the visibility by 0.2; a fadeSeconds of 0
    // switches it in one frame.
    const float fade = fadeSeconds > 0 ? dt / fadeSeconds : 1;
    alpha_ = std::clamp(alpha_ + (r.painting ? fade : -fade), 0.0f, 1.0f);
    // Out of sight the ring takes the share at once (a new area starts from its own); fading out,
    // it keeps what it showed.
    if (alpha_ <= 0) shown_ = r.progress;
    else if (r.painting) shown_ += (r.progress - shown_) * std::min(1.0f, catchUp * dt);
    Apply();
}

void CoverageRing::Apply() {
    if (track) track->color.a = trackAlpha_ * alpha_;
    if (fill) {
        fill->color.a = fillAlpha_ * alpha_;
        fill->fillAmount = shown_;
    }
}

}  // namespace cb
