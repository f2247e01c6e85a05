#include "game/pens/PenControl.h"

#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/PaintColors.h"

namespace cb {

void PenControl::OnEnable() {
    for (auto& p : Pens)
        if (p) p->SetActive(false);
    // An index outside the list shows no pen rather than someone else's.
    int selected = PlayerPrefs::GetInt("SelectedPenIndex");
    if (selected >= 0 && selected < int(Pens.size()) && Pens[selected]) Pens[selected]->SetActive(true);
}

void PenControl::Update() {
    if (CurrentDrawing) CurrentDrawing->DoUpdate();
}

void PenControl::InitializeAgain() {
    Character* character = LevelManager::Instance ? LevelManager::Instance->currentCharacter.get() : nullptr;
    OutlineDrawer = character ? Ref<DrawingBase>(character->outlines.get()) : Ref<DrawingBase>();
    AreaPainter = character ? Ref<DrawingBase>(character->paintAreas.get()) : Ref<DrawingBase>();
    CurrentDrawing = OutlineDrawer;
}

void PenControl::Initialize() {
    InitializeAgain();
    if (OutlineDrawer) OutlineDrawer->Initilize();
}

void PenControl::SwitchToPainting() {
    if (CurrentDrawing && CurrentDrawing == AreaPainter.get()) {
        if (auto* painter = dynamic_cast<PaintColors*>(CurrentDrawing.get())) painter->LoadArea();
        return;
    }
    ChangeBlendMode();
    CurrentDrawing = AreaPainter;
    ColorPainter = dynamic_cast<PaintColors*>(AreaPainter.get());
    if (CurrentDrawing) CurrentDrawing->Initilize();
}

void PenControl::SetColor(Color c) {
    if (PaintSphere) PaintSphere->color = c;
    for (auto& body : penBodyColors)
        for (auto& part : body.penBodyParts)
            if (part) part->color = c;
}

void PenControl::ChangeBlendMode() {
    if (!PaintSphere) return;
    PaintSphere->blendMode = BlendMode::AlphaBlend;
    PaintSphere->channelMask = {1, 1, 1, 0};
}

}  // namespace cb
