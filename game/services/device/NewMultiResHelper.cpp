/*
 * Applies the position and scale stored for the current screen class to the object. Awake looks up
 * the RectTransform, and Start then picks one set of values and writes it to the anchored position
 * if there is a RectTransform, or to the local position if not. Start relies on that lookup, so
 * Awake has to run first.
 */
#include "game/services/device/NewMultiResHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/services/device/ResCheck.h"

namespace cb {

namespace {
float Keep(float wanted, float current) { return wanted != 0 ? wanted : current; }

void ApplyScale(GameObject* g, float sx, float sy) {
    // Each axis is kept or replaced on its own, but z scale is set to 1 even when both wanted
    // values are 0.
    g->localScale = {Keep(sx, g->localScale.x), Keep(sy, g->localScale.y), 1};
}
}  // namespace

void NewMultiResHelper::Awake() { myRect = gameObject()->GetComponent<RectTransform>(); }

void NewMultiResHelper::Start() {
    ResType t = ResCheck::Current();
    float x = posX, y = posY, sx = scaleX, sy = scaleY;
    if (t == ResType::tab) x = posTX, y = posTY, sx = scaleTX, sy = scaleTY;
    else if (t == ResType::iphonex) x = pos14X, y = pos14Y, sx = scale14X, sy = scale14Y;
    GameObject* g = gameObject();
    Log::Info(std::string("Res class ") + ToString(t) + " for " + g->name);
    if (RectTransform* r = myRect.get()) {
        r->anchoredPosition = {Keep(x, r->anchoredPosition.x), Keep(y, r->anchoredPosition.y)};
    } else {
        g->localPosition = {Keep(x, g->localPosition.x), Keep(y, g->localPosition.y), g->localPosition.z};
    }
    ApplyScale(g, sx, sy);
}

void FixResolutionIOS::Awake() { myRect = gameObject()->GetComponent<RectTransform>(); }

void FixResolutionIOS::Start() {
    ResType t = ResCheck::Current();
    // Returning here leaves position and scale untouched, including the z scale that ApplyScale
    // would reset.
    if (t == ResType::iphonex) return;
    bool tab = t == ResType::tab;
    float x = tab ? posTX : posX, y = tab ? posTY : posY;
    float sx = tab ? scaleTX : scaleX, sy = tab ? scaleTY : scaleY;
    GameObject* g = gameObject();
    Log::Info(std::string("Res class ") + ToString(t) + " for " + g->name);
    if (RectTransform* r = myRect.get()) {
        r->anchoredPosition = {Keep(x, r->anchoredPosition.x), Keep(y, r->anchoredPosition.y)};
    } else {
        g->localPosition = {x, y, 0};
    }
    ApplyScale(g, sx, sy);
}

}  // namespace cb
