#include "scenes/PenPanel.h"

#include <string>

#include "content/format/ContentJson.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LevelManager.h"
#include "game/pens/Pen.h"
#include "game/pens/PenControl.h"
#include "game/pens/PenManager.h"
#include "game/pens/PenSelectionIndication.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "scenes/ContentFiles.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

// Two columns of entries under the title, from the top of the panel whatever its height.
constexpr Vec2 kEntrySize{200, 180};
constexpr float kEntryColumnX = 120, kFirstEntryY = -kUiScreenContentTop - kEntrySize.y * 0.5f;
constexpr float kEntryRowStep = 200;

// Children: 0 the pen, 1 the selected frame, 2 the selected mark (the pen manager finds them so).
void BuildEntry(World& w, GameObject* panel, PenManager* manager, int index, const PenEntry& entry) {
    Ref<PenManager> ref(manager);
    const float x = index % 2 == 0 ? -kEntryColumnX : kEntryColumnX;
    const float y = kFirstEntryY - float(index / 2) * kEntryRowStep;
    Button* b = UiButton(w, panel, "Pen " + std::to_string(index), {0.5f, 1}, {x, y}, kEntrySize, "", "", [ref, index] {
        if (ref) ref->OnClick(index);
    });
    UIManager::ImageOf(b)->color = kUiCard;
    b->gameObject()->AddComponent<Pen>();
    GameObject* icon = UiRect(w, b->gameObject(), "Icon", {0.5f, 0.5f}, {0, 10}, {170, 110});
    Image* iconImg = UiImage(icon, Color::White(), entry.sprite);
    if (!iconImg->sprite) iconImg->color = kUiButton;
    iconImg->raycastTarget = false;
    // The selected frame tints the tile, not the pen: an opaque tinted tile with the pen drawn
    // again on it in its own colours.
    GameObject* frame = UiRect(w, b->gameObject(), "SelectedFrame", {0.5f, 0.5f}, {0, 0}, kEntrySize);
    UiImage(frame, Lerp(kUiCard, kUiGood, 0.35f))->raycastTarget = false;
    GameObject* framedIcon = UiRect(w, frame, "Icon", {0.5f, 0.5f}, {0, 10}, {170, 110});
    Image* framedImg = UiImage(framedIcon, iconImg->color, entry.sprite);
    framedImg->raycastTarget = false;
    frame->SetActive(false);
    GameObject* mark = UiRect(w, b->gameObject(), "SelectedMark", {1, 1}, {-24, -24}, {40, 40});
    UiImage(mark, kUiGood, names::Icon("tick"))->raycastTarget = false;
    mark->SetActive(false);
    UiText(w, b->gameObject(), "Name", {0.5f, 0}, {0, 18}, {190, 32}, entry.name, 22);
    manager->pens.emplace_back(b->gameObject()->GetComponent<Pen>());
}

}  // namespace

GameObject* BuildPenPanel(World& w, GameObject* canvas, LevelManager* lm) {
    // The entries come with the pen panel's manager.
    GameObject* pens = UiScreenPanel(w, canvas, "PenSelectionPanel");
    UiText(w, pens, "Title", {0.5f, 1}, {0, kUiScreenTitleY}, {400, 70}, "PENS", 44, Color::White());
    UiPlateButton(w, pens, "BackButton", {0, 1}, {kUiCornerInset, -kUiCornerInset}, kUiIconButton, names::Icon("back"),
                  UiCall(lm, &LevelManager::ClosePenSelectionPanel));
    lm->penSelectionPanel = pens;
    return pens;
}

void BuildPenEntries(World& w, LevelManager* lm) {
    GameObject* panel = lm->penSelectionPanel.get();
    if (!panel) return;
    auto* manager = panel->AddComponent<PenManager>();
    if (UIManager* ui = NewestScreen(w)) ui->penManager = manager;
    if (PenControl* pen = lm->PenController.get())
        for (auto& p : pen->Pens) manager->penObjects.push_back(p);
    int index = 0;
    for (const PenEntry& entry : ReadContent(names::kPenList, ReadPens)) BuildEntry(w, panel, manager, index++, entry);
    if (manager->pens.empty()) Log::Error("The pen panel has no pens to list");

    // The pen button's highlight: present but clear until a granted pen waits to be seen.
    if (GameObject* hl = lm->penIndication.get()) {
        if (auto* img = hl->GetComponent<Image>()) img->color.a = 0;
        hl->AddComponent<PenSelectionIndication>();
        hl->SetActive(true);
    }
}

}  // namespace cb
