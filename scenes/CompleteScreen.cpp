#include "scenes/CompleteScreen.h"

#include <string>

#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/paint/ArtAhead.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/CompletionPanel.h"
#include "game/ui/CounterScript.h"
#include "game/ui/MoveImageBasedOnFillAmount.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"
#include "scenes/UiBlocks.h"

namespace cb {
namespace {

// The lower part of the screen, from the bottom up so that it fits under the pen card on the
// shortest screens (tablets): the next button, or the claim panel that takes its place when a pen
// is ready (its buttons, then its caption), then the score.
constexpr Vec2 kNextButtonPos{0, 90}, kNextButtonSize{260, 96};
constexpr Vec2 kClaimPanelPos{0, 100}, kClaimPanelSize{460, 160};
constexpr float kClaimButtonsY = -25, kClaimCaptionY = -20;
constexpr float kScoreY = 210, kScoreHeight = 44;
// The pen on the progress card (its sprite's size, scaled down to fit) and the marker's run on
// a thin track just under it, from the pen's tail to its tip.
constexpr Vec2 kPenArt{240, 80};
constexpr float kPenArtScale = 0.4f, kPenX = -60, kPenY = -12;
constexpr float kPenHalfWidth = kPenArt.x * kPenArtScale * 0.5f;
constexpr float kMarkerY = kPenY - kPenArt.y * kPenArtScale * 0.5f - 12;
constexpr float kMarkerFromX = kPenX - kPenHalfWidth, kMarkerToX = kPenX + kPenHalfWidth;
// The finished picture's card, and the picture on it.
constexpr float kCardSize = 360, kPictureSize = 210;

void BuildPenBar(World& w, GameObject* screen, CanvasHelper* helper) {
    GameObject* panel = UiRect(w, screen, "NewPenPanel", {0.5f, 0.5f}, {0, -105}, {440, 150});
    UiImage(panel, kUiCard)->raycastTarget = false;
    UiText(w, panel, "Caption", {0.5f, 1}, {0, -22}, {400, 40}, "NEW PEN", 26);
    // Pen sprites take their native size; the holder's scale fits them on the card.
    GameObject* pen = UiRect(w, panel, "PenImage", {0.5f, 0.5f}, {kPenX, kPenY}, kPenArt);
    pen->localScale = {kPenArtScale, kPenArtScale, 1};
    Image* penImg = UiImage(pen, {1, 1, 1, 0.3f});
    penImg->raycastTarget = false;
    GameObject* fillObj = UiRect(w, pen, "PenFill", {0.5f, 0.5f}, {0, 0}, kPenArt);
    Image* fill = UiImage(fillObj, Color::White());
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    if (!ImageCodec::Installed()) fill->color = kUiGood;  // a plain bar where no pen sprite draws
    // A dot riding under the fill's edge along its track, across the pen's width on the card.
    GameObject* track =
        UiRect(w, panel, "MarkerTrack", {0.5f, 0.5f}, {kPenX, kMarkerY}, {kMarkerToX - kMarkerFromX, 4});
    UiImage(track, kUiTrack)->raycastTarget = false;
    GameObject* dot = UiRect(w, panel, "Marker", {0.5f, 0.5f}, {kMarkerFromX, kMarkerY}, {14, 14});
    Image* dotImg = UiImage(dot, kUiInk, names::SpriteArt("Dot"));
    dotImg->raycastTarget = false;
    auto* marker = panel->AddComponent<MoveImageBasedOnFillAmount>();
    marker->sourceImage = fill;
    marker->targetImage = dot->GetComponent<RectTransform>();
    marker->minPosition = {kMarkerFromX, kMarkerY};
    marker->maxPosition = {kMarkerToX, kMarkerY};
    Text* pct = UiText(w, panel, "PenPercentage", {0.5f, 0.5f}, {140, -10}, {120, 60}, "0%", 40);

    helper->NewPenPanel = panel;
    helper->penImage = penImg;
    helper->penFillImage = fill;
    helper->penPercentageText = pct;
    for (int pen : EarnablePens()) {
        auto sprite = LoadUiSprite(names::PenSprite(pen));
        helper->characterImgs.push_back(sprite);
        helper->selectedImages.push_back(sprite);
    }
    // The pen being earned and the dot first show when the picture is done: decoded while tracing.
    if (dotImg->sprite) {
        ArtAhead::Add(dotImg->sprite->texture);
        if (auto* renderer = w.FindSystem<SceneRenderer>()) renderer->ReadAhead(dotImg->sprite->texture);
    }
    const int earning = keys::OpenedPenIndex.Get();
    if (earning >= 0 && size_t(earning) < helper->characterImgs.size() && helper->characterImgs[size_t(earning)])
        ArtAhead::Add(helper->characterImgs[size_t(earning)]->texture);
}

void BuildMainButtons(World& w, GameObject* screen, CanvasHelper* helper) {
    Ref<CanvasHelper> canvas(helper);
    auto advance = [canvas] {
        if (!canvas) return;
        canvas->SetPrefebs();
        canvas->LoadNextCharacter(0);
    };
    Button* next = UiButton(w, screen, "NextButton", {0.5f, 0}, kNextButtonPos, kNextButtonSize, "", "NEXT", advance);
    helper->completePanelNextBtn = next->gameObject();

    GameObject* get = UiRect(w, screen, "GetPenPanel", {0.5f, 0}, kClaimPanelPos, kClaimPanelSize);
    // Child 0 claims the pen with a rewarded video; child 1 declines it and moves on.
    UiButton(w, get, "ClaimButton", {0.5f, 0.5f}, {-115, kClaimButtonsY}, {210, 90}, "", "GET PEN",
             UiCall(helper, &CanvasHelper::GetPen));
    UiButton(w, get, "NoThanksButton", {0.5f, 0.5f}, {115, kClaimButtonsY}, {210, 90}, "", "NO THANKS", advance);
    UiText(w, get, "Caption", {0.5f, 1}, {0, kClaimCaptionY}, {440, 40}, "A NEW PEN IS READY!", 28);
    get->SetActive(false);
    helper->completePanelGetPanel = get;
}

// The accuracy bar, the score counter, the pen bar and the buttons of the main sequence.
void BuildMainResults(World& w, GameObject* screen, UIManager* ui, CanvasHelper* helper) {
    // The caption, the bar and the percentage each keep a clear gap from the next.
    UiText(w, screen, "AccuracyCaption", {0.5f, 0.5f}, {-165, 0}, {160, 40}, "ACCURACY", 24);
    ui->fillBar = UiBar(w, screen, "AccuracyBar", {32, 0}, {170, 24}, kUiGood);
    ui->accuracyText = UiText(w, screen, "AccuracyText", {0.5f, 0.5f}, {175, 0}, {110, 50}, "0%", 36);
    UiText(w, screen, "ScoreCaption", {0.5f, 0}, {-70, kScoreY}, {160, kScoreHeight}, "SCORE", 26);
    auto* counter = UiText(w, screen, "Score", {0.5f, 0}, {60, kScoreY}, {160, kScoreHeight}, "0", 36)->gameObject();
    counter->AddComponent<CounterScript>()->targetValue = 800;
    counter->GetComponent<CounterScript>()->targetValue1 = 1500;
    BuildPenBar(w, screen, helper);
    BuildMainButtons(w, screen, helper);
}

}  // namespace

// The play screen's texts and buttons under the completion screen's: hidden while it shows.
constexpr const char* kReplacedPlayParts[] = {"LevelText",    "Caption",      "PreviewFrame",   "CompleteBtn",
                                              "CoverageRing", "ColorsPallet", "SettingsButton", "GalleryButton",
                                              "PenButton",    "UndoBtn"};

const std::vector<int>& EarnablePens() {
    static const std::vector<int> pens{1, 2, 3, 4, 5};
    return pens;
}

GameObject* BuildCompleteScreen(World& w, GameObject* canvas, UIManager* ui, bool gallery) {
    GameObject* screen = UiStretched(w, canvas, "CompleteScreen");
    UiImage(screen, Color::Clear());  // takes every touch while it shows
    CanvasHelper* helper = gallery ? nullptr : screen->AddComponent<CanvasHelper>();
    auto* fade = screen->AddComponent<CompletionPanel>();

    // On the main sequence the screen covers the play; in the gallery scene the finished picture,
    // framed by the completion camera move, stays in view above the button.
    Image* backdrop = gallery ? nullptr : UiImage(UiStretched(w, screen, "Backdrop"), UiFaded(kUiPaper, 0));
    if (backdrop) backdrop->raycastTarget = false;
    // In the gallery scene the back arrow and the gear stay in the top corners: the title sits below them.
    const Vec2 titleAt = gallery ? Vec2{0, -150} : Vec2{0, -80};
    Text* title = UiText(w, screen, "Title", {0.5f, 1}, titleAt, {460, 70}, gallery ? "BEAUTIFUL!" : "WELL DONE!", 52);
    title->color.a = 0;

    // The finished picture on a card; in the gallery scene the picture itself shows through.
    GameObject* place = UiRect(w, screen, "PlaceForColoredImage", {0.5f, 0.5f}, {0, 190}, {kCardSize, kCardSize});
    Image* card = UiImage(place, gallery ? Color::Clear() : UiFaded(kUiCard, 0));
    card->raycastTarget = false;
    if (!gallery) {
        // The picture moves to CompletionPanel::kCenter when the screen shows: anchored so that
        // this is the middle of the card. It starts a little lower and rises into place.
        const Vec2 centre = CompletionPanel::kCenter;
        GameObject* pic = UiRect(w, place, "ColoredImage", {0.5f - centre.x / kCardSize, 0.5f - centre.y / kCardSize},
                                 {centre.x, centre.y - 20}, {kPictureSize, kPictureSize});
        Image* img = UiImage(pic, Color::White());
        img->preserveAspect = true;
        img->raycastTarget = false;
        ui->finishedImage = img;
        fade->rawImage = pic->GetComponent<RectTransform>();
        fade->CompleteScreenObject = {backdrop, card};
        for (const char* name : kReplacedPlayParts)
            if (GameObject* part = canvas->Find(name)) fade->replacedPlayParts.emplace_back(part);
    }
    fade->text = {title};
    ui->placeForColoredImage = place;

    if (!gallery) {
        BuildMainResults(w, screen, ui, helper);
        helper->title = title->gameObject();
        helper->placeForColoredImage = place;
    } else {
        UiButton(w, screen, "NextButton", {0.5f, 0}, kNextButtonPos, kNextButtonSize, "", "NEXT",
                 CallScreen(&UIManager::NewPenScreen));
    }
    screen->SetActive(false);
    ui->CompleteScreen = screen;
    // Its texts first show all at once, in the frame the screen comes: their lines are made while
    // the picture is played.
    if (auto* renderer = w.FindSystem<SceneRenderer>()) renderer->MakeTextAhead(*screen);
    return screen;
}

}  // namespace cb
