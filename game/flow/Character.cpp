#include "game/flow/Character.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/PlayContext.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/ui/UIManager.h"

namespace cb {

void Character::OnEnable() {
    // One finger draws; a second one would fight it for the pen.
    world().input.multiTouchEnabled = false;
    if (GalleryCharacter) StartCoroutine(StartPaint());
    else StartOutline();
}

void Character::StartOutline() {
    if (outlines) outlines->gameObject()->SetActive(true);
}

void Character::StartPainting() {
    if (paintAreas) paintAreas->gameObject()->SetActive(true);
}

void Character::StopPainting() {
    if (paintAreas) paintAreas->gameObject()->SetActive(false);
}

Routine Character::StartPaint() {
    co_await EndOfFrame{};
    // Presses only tilt the pen now: the colouring moves it by the finger, not along a path.
    if (PenControl* pen = play::Pen(); pen && pen->Animations) pen->Animations->pauseUpdate = true;
    StartPainting();
    // For these pictures the palette is never shown: it picks each area's colour itself, and a
    // gallery picture resumes its saved progress there.
    if (UIManager* screen = play::Screen()) screen->OpenColorsPallet(true, 0, 0.1f);
    else Log::Warning("Character: no gameplay screen to start the painting on");
    if (paintAreas)
        if (PaintArea* area = paintAreas->SelectedArea()) area->SetActiveIndicator(true);
}

}  // namespace cb
