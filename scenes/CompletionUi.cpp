/*
 * Adds the end screens and the remaining controls to a play scene whose UIManager already exists.
 * BuildCompletionUi finds that manager, gives it the pen list and a camera, then runs the panel
 * builders, leaving out those the gallery scene does not use. The builders meet through fields of
 * the UIManager and the LevelManager, so their order matters.
 */
#include "scenes/CompletionUi.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "scenes/CompleteScreen.h"
#include "scenes/EraserOffer.h"
#include "scenes/GalleryPanel.h"
#include "scenes/PenPanel.h"
#include "scenes/PlayHud.h"
#include "scenes/RatingPanel.h"
#include "scenes/SettingsPanel.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

void BuildCompleteCamera(World& w, UIManager* ui) {
    GameObject* camObj = w.CreateObject("CompleteCamera");
    camObj->localPosition = {0, 0, -1};
    auto* cam = camObj->AddComponent<Camera>();
    cam->depth = 3;
    cam->cullingMask = 0;  // the finished picture is drawn by the main camera and on the screen's card
    // With nothing cleared and an empty culling mask, switching this camera on leaves the picture
    // already drawn untouched.
    cam->clearFlags = CameraClearFlags::Nothing;
    camObj->SetActive(false);
    ui->CompleteCamera = cam;
}

// The white flash over everything, for the completion screen's cross-fade.
void BuildWhiteCover(World& w, GameObject* canvas, UIManager* ui) {
    GameObject* white = UiStretched(w, canvas, "WhiteImage");
    UiImage(white, Color::White());
    white->SetActive(false);
    ui->WhiteImage = white->GetComponent<Image>();
    // Only the main sequence's completion screen carries a CanvasHelper; in the gallery scene the
    // cover is known to the UIManager alone.
    if (ui->CompleteScreen)
        if (auto* helper = ui->CompleteScreen->GetComponent<CanvasHelper>()) helper->WhiteImage = ui->WhiteImage;
}

}  // namespace

void BuildCompletionUi(World& w, GameObject* canvas, LevelManager* lm, bool galleryScene) {
    UIManager* ui = NewestScreen(w);
    // The builders below use these pointers without checking them, so the test comes before
    // anything is created.
    if (!ui || !canvas || !lm) {
        Log::Error("The play scene has no gameplay screen to build the end screens on");
        return;
    }
    ui->penIndexes = EarnablePens();
    // Kept in step with penIndexes: entry i of both lists is the same pen, so entry 0 is pen 1 and
    // entry 4 is pen 5.
    for (int pen : EarnablePens()) ui->characterImgs.push_back(LoadUiSprite(names::PenSprite(pen)));
    BuildCompleteCamera(w, ui);

    if (!galleryScene) BuildHudButtons(w, canvas, lm, ui);
    BuildSettingsSwitches(w, lm, ui);
    if (!galleryScene) {
        BuildPenEntries(w, lm);
        BuildGalleryTiles(w, canvas, lm, ui);
    }
    BuildCompleteScreen(w, canvas, ui, galleryScene);
    BuildEraserOffer(w, canvas, ui);
    if (!galleryScene) BuildRatingPanel(w, canvas, ui);
    // Comes after BuildCompleteScreen, which sets the ui->CompleteScreen this reads, and last so
    // that the cover is the canvas's newest child.
    BuildWhiteCover(w, canvas, ui);
}

}  // namespace cb
