#include "scenes/GameplayScreen.h"
#include "scenes/UiBlocks.h"

#include <string>

#include "engine/core/Resources.h"
#include "engine/paint/ColorCounter.h"
#include "engine/paint/ColorReference.h"
#include "engine/paint/PaintFill.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/paint/ColorPercentage.h"
#include "game/paint/MeshCollider.h"
#include "game/paint/PaintIndication.h"
#include "game/ui/CoverageRing.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"

namespace cb {
namespace {

// Opaque: the pen, on its way out of view as the palette opens, must not show through.
const Color kStripColor{1, 1, 1, 1};
constexpr Vec2 kSwatchSize{112, 112};

// The rim over a swatch's edge, light inside and dark outside, so a white swatch on the white
// strip or a dark one on a dark picture still reads as a swatch. Nothing where no sprite draws.
void AddSwatchRim(World& w, GameObject* swatch) {
    auto rim = LoadUiSprite(names::SpriteArt("Ring"));
    if (!rim) return;
    Image* img = UiImage(UiRect(w, swatch, "Rim", {0.5f, 0.5f}, {0, 0}, kSwatchSize), Color::White());
    img->sprite = rim;
    img->preserveAspect = true;
    img->raycastTarget = false;
}

// The ring that fills while an area is rubbed, where DONE will appear; it takes no touches, so
// rubbing over it still reaches the swipe pad.
void BuildCoverageRing(World& w, GameObject* canvas, Vec2 anchor, Vec2 pos) {
    const Vec2 size{72, 72};
    GameObject* g = UiRect(w, canvas, "CoverageRing", anchor, pos, size);
    auto* ring = g->AddComponent<CoverageRing>();
    auto image = [&](const std::string& name, Color c) {
        auto* img = UiRect(w, g, name, {0.5f, 0.5f}, {0, 0}, size)->AddComponent<Image>();
        img->sprite = LoadUiSprite(names::SpriteArt("ProgressRing"));
        img->color = c;
        img->raycastTarget = false;
        return img;
    };
    ring->track = image("Track", {kUiSoftInk.r, kUiSoftInk.g, kUiSoftInk.b, 0.22f});
    ring->fill = image("Fill", {kUiGood.r, kUiGood.g, kUiGood.b, 0.9f});
    ring->fill->fillMethod = FillMethod::Radial360;
    ring->fill->fillOrigin = 2;  // from the top, clockwise
    ring->fill->fillAmount = 0;
}

}  // namespace

UIManager* BuildGameplayScreen(World& w, GameObject* canvas) {
    GameObject* root = w.CreateObject("UIManager");
    auto* ui = root->AddComponent<UIManager>();
    ui->percentageCalculator = root->AddComponent<ColorPercentage>();
    // Matches no paper and no paint until the first pick gives it the picked colour.
    auto* coverage = w.CreateObject("CoverageColor", root)->AddComponent<ColorReference>();
    coverage->color = Color::Clear();
    ui->coverageColor = coverage;

    // The palette: a strip over the lower part of the picture, one round swatch per slot.
    GameObject* pallet = UiRect(w, canvas, "ColorsPallet", {0.5f, 0}, {0, 200}, {460, 150});
    auto* strip = pallet->AddComponent<Image>();
    strip->color = kStripColor;
    const float spacing = 140;
    for (int i = 0; i < ui->maxUniqueValues; ++i) {
        float x = (float(i) - float(ui->maxUniqueValues - 1) * 0.5f) * spacing;
        GameObject* g = UiRect(w, pallet, "ColorBtn " + std::to_string(i), {0.5f, 0.5f}, {x, 0}, kSwatchSize);
        auto* img = g->AddComponent<Image>();
        img->sprite = LoadUiSprite(names::SpriteArt("Swatch"));
        img->preserveAspect = true;
        auto* b = g->AddComponent<Button>();
        b->targetGraphic = img;
        b->AddListener([i] {
            if (UIManager* m = UIManager::Instance) m->SelectColor(i);
        });
        AddSwatchRim(w, g);
        ui->ColorBtns.emplace_back(b);
    }
    pallet->SetActive(false);
    ui->ColorsPallet = pallet;

    // Done: where the palette was, once the area is covered enough.
    Button* done = UiButton(w, canvas, "CompleteBtn", {0.5f, 0}, {0, 200}, {220, 96}, "", "",
                            CallScreen(&UIManager::CompletePaint));
    UIManager::ImageOf(done)->color = kUiGood;
    UiText(w, done->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {220, 96}, "DONE", 40, Color::White());
    done->gameObject()->SetActive(false);
    ui->CompleteBtn = done;
    BuildCoverageRing(w, canvas, {0.5f, 0}, {0, 200});

    Button* undo = UiButton(w, canvas, "UndoBtn", {1, 0}, {-64, kUiBottomRowY}, {88, 88}, names::Icon("undo"), "",
                            CallScreen(&UIManager::Undo));
    ui->UndoBtn = undo;
    return ui;
}

void AddAreaPainting(GameObject* area, GameObject* hint, int hintSortingOrder) {
    area->AddComponent<PaintableTexture>();
    // Off until the area becomes current: brushes and fills leave it alone.
    area->AddComponent<PaintableMesh>()->SetEnabled(false);
    area->AddComponent<PaintFill>();
    area->AddComponent<ColorCounter>();
    area->AddComponent<MeshCollider>()->SetEnabled(false);
    if (!hint) return;
    // Just in front of the area, so the breathing white lies over its paint.
    hint->localPosition.z = -0.01f;
    auto* r = hint->AddComponent<MeshRenderer>();
    if (auto* areaRenderer = area->GetComponent<MeshRenderer>()) r->mesh = areaRenderer->mesh;
    r->color = {1, 1, 1, 0.1f};
    r->sortingOrder = hintSortingOrder;
    hint->AddComponent<PaintIndication>();
}

}  // namespace cb
