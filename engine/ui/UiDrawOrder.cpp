/*
 * Flattens the UI into a list in drawing order. The outermost canvases are sorted first, then each
 * tree is walked parent before children, and clip and raycast state travel down by value, so what
 * one branch changes does not reach its siblings.
 */
#include "engine/ui/UiDrawOrder.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace cb {

namespace {
Rect Intersect(Rect a, Rect b) {
    // A negative width in the first argument means no clip yet, so the first mask's rectangle is
    // taken whole. Rectangles that do not overlap give width or height 0, which still clips.
    if (a.w < 0) return b;
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

void Visit(GameObject* g, Canvas* canvas, Rect clip, bool blocks, std::vector<UiDrawItem>& out) {
    if (!g->activeSelf()) return;
    for (auto& c : g->components()) {
        if (c->IsDestroyPending() || !c->enabled()) continue;
        if (auto* cg = dynamic_cast<CanvasGroup*>(c.get())) blocks = blocks && cg->blocksRaycasts;
        if (dynamic_cast<RectMask2D*>(c.get()))
            if (auto* rt = g->GetComponent<RectTransform>()) clip = Intersect(clip, rt->ScreenRect());
    }
    // A second pass, so a mask or group affects the graphics of its own object whatever the order
    // of the components.
    for (auto& c : g->components())
        if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && !c->IsDestroyPending() && c->enabled())
            out.push_back({gr, canvas, clip, blocks});
    for (int i = 0; i < g->childCount(); ++i) Visit(g->GetChild(i), canvas, clip, blocks, out);
}
}  // namespace

std::vector<UiDrawItem> CollectUiDrawOrder(World& world) {
    std::vector<Canvas*> roots;
    for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
        GameObject* p = c->gameObject()->parent();
        if (p && p->GetComponentInParent<Canvas>()) continue;  // nested: drawn with its root
        roots.push_back(c);
    }
    // Stable, so canvases with equal sortingOrder stay in the order the world returned them.
    std::stable_sort(roots.begin(), roots.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<UiDrawItem> out;
    for (Canvas* c : roots) Visit(c->gameObject(), c, {0, 0, -1, -1}, true, out);
    return out;
}

}  // namespace cb
