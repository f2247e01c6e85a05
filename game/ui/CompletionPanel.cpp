/*
 * Enabling the panel hides the play parts that are active, fades the screen's images and texts in
 * over half a second, and moves and scales the finished picture into place. Disabling it fades
 * them out and shows the parts it hid. The tween setters run after these calls have returned, so
 * they hold references and test them before each write.
 */
#include "game/ui/CompletionPanel.h"
#include "game/flow/PlayContext.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/paint/PaintColors.h"

namespace cb {
namespace {

// Works on anything with a color, so images and texts share it; an empty reference is skipped.
template <class G>
void FadeTo(const Ref<G>& graphic, float alpha, float seconds) {
    if (!graphic) return;
    Ref<G> g = graphic;
    Tweens()
        .To<float>([g] { return g ? g->color.a : 0.0f; },
                   [g](float a) {
                       if (g) g->color.a = a;
                   },
                   alpha, seconds, g.get())
        .SetEase(Ease::Linear);
}

}  // namespace

void CompletionPanel::OnEnable() {
    hidden_.clear();
    for (const Ref<GameObject>& part : replacedPlayParts) {
        // A part that is already inactive is not recorded, so it stays hidden when the panel goes.
        if (!part || !part->activeSelf()) continue;
        part->SetActive(false);
        hidden_.push_back(part);
    }
    FadingCompleteScreen(1, 0.5f);
    if (rawImage) MoveRawImgToCenter();
}

void CompletionPanel::OnDisable() {
    // The duration is a single frame's time, about 0.017 s at 60 frames per second, so this fade
    // is far shorter than the one on entry.
    FadingCompleteScreen(0, Time::deltaTime());
    for (const Ref<GameObject>& part : hidden_)
        if (part) part->SetActive(true);
    hidden_.clear();
}

void CompletionPanel::FadingCompleteScreen(float fadingValue, float timeToFade) {
    for (auto& img : CompleteScreenObject) FadeTo(img, fadingValue, timeToFade);
    for (auto& t : text) FadeTo(t, fadingValue, timeToFade);
}

// Needs rawImage to be set; OnEnable tests it before calling.
void CompletionPanel::MoveRawImgToCenter() {
    Vec2 target = kCenter;
    float scale = kCenterScale;
    PaintColors* painter = play::Painter();
    if (painter && painter->changeRawPosition) {
        // An x of 0 counts as no target: (0, 40) leaves kCenter in use, though the painter's scale
        // still applies.
        if (painter->targetRawPosition.x != 0) target = {painter->targetRawPosition.x, painter->targetRawPosition.y};
        scale = painter->rawScale;
    }
    Ref<RectTransform> rect = rawImage;
    Ref<GameObject> obj(rawImage->gameObject());
    Sequence seq = Tweens().NewSequence(rect.get());
    seq.Append(Tweens()
                   .To<Vec2>([rect] { return rect ? rect->anchoredPosition : Vec2{}; },
                             [rect](Vec2 p) {
                                 if (rect) rect->anchoredPosition = p;
                             },
                             target, 0.5f, rect.get())
                   .SetEase(Ease::Linear));
    // Joined rather than appended, so the scaling runs alongside the move and both end at 0.5 s.
    seq.Join(Tweens()
                 .To<Vec3>(
                     [obj] {
                         return obj ? obj->localScale : Vec3{1, 1, 1};
                     },
                     [obj](Vec3 s) {
                         if (obj) obj->localScale = s;
                     },
                     Vec3{scale, scale, scale}, 0.5f, obj.get())
                 .SetEase(Ease::Linear));
}

}  // namespace cb
