#include "scenes/CompletionUi.h"
#include "game/ads/RewardedVideo.h"
#include "scenes/UiBlocks.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "content/format/ContentJson.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"
#include "game/gallery/GalleryHelper.h"
#include "game/pens/Pen.h"
#include "game/pens/PenControl.h"
#include "game/pens/PenManager.h"
#include "game/pens/PenSelectionIndication.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/CompletionPanel.h"
#include "game/ui/CounterScript.h"
#include "game/ui/InAppReview.h"
#include "game/ui/LoseIt.h"
#include "game/ui/MoveImageBasedOnFillAmount.h"
#include "game/ui/RateUs_Handler.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"

namespace cb {
namespace {

const Color kPaper{0.98f, 0.97f, 0.93f, 1};
const Color kInk{0.16f, 0.17f, 0.24f, 1};
const Color kCard{1, 1, 1, 1};
const Color kButton{1.0f, 0.80f, 0.25f, 1};
const Color kGood{0.36f, 0.70f, 0.30f, 1};
const Color kTrack{0.85f, 0.85f, 0.82f, 1};
const Color kDim{0.08f, 0.10f, 0.16f, 0.75f};

// The pens the bar grants, in order; pen 0 is the one every player starts with.
const std::vector<int> kEarnablePens{1, 2, 3, 4, 5};
constexpr int kGalleryColumns = 3;
constexpr float kTileSize = 150, kTileGap = 20;

Image* AddImage(GameObject* g, Color c, const std::string& sprite = "") {
    auto* img = g->AddComponent<Image>();
    img->color = c;
    if (!sprite.empty()) {
        img->sprite = LoadUiSprite(sprite);
        img->preserveAspect = true;
    }
    return img;
}

Text* Label(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
            const std::string& text, int fontSize, Color color = kInk) {
    return UiText(w, parent, name, anchor, pos, size, text, fontSize, color);
}

// An icon button, or a coloured one with a caption where the icon cannot be drawn.
Button* MakeButton(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                   const std::string& icon, const std::string& caption, std::function<void()> onClick) {
    GameObject* g = UiRect(w, parent, name, anchor, pos, size);
    Image* img = AddImage(g, kButton, icon);
    if (img->sprite) img->color = Color::White();
    auto* b = g->AddComponent<Button>();
    b->targetGraphic = img;
    if (onClick) b->AddListener(std::move(onClick));
    if (!caption.empty() && !img->sprite) Label(w, g, "Label", {0.5f, 0.5f}, {0, 0}, size, caption, 30);
    return b;
}

// Calls the gameplay screen of the moment, whichever scene made it.
std::function<void()> Screen(void (UIManager::*action)()) {
    return [action] {
        if (UIManager* ui = UIManager::Instance) (ui->*action)();
    };
}

// The gameplay screen this scene's build just made (a surviving older one may still exist).
UIManager* NewestScreen(World& w) {
    auto all = w.FindObjectsOfType<UIManager>(true);
    return all.empty() ? nullptr : all.back();
}

// The text of a content file and its path, or empty with a log line when it is missing.
std::string ReadContentFile(const std::string& resource, std::string& file) {
    file = Resources::FindFile(resource, {".json"});
    if (file.empty()) {
        Log::Error("Missing content: " + resource + ".json");
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class Reader>
auto ReadContent(const std::string& resource, Reader read) {
    std::string file;
    std::string text = ReadContentFile(resource, file);
    ContentErrors errors;
    auto out = read(text, file.empty() ? resource : file, errors);
    if (file.empty()) return out;
    for (const std::string& e : errors) Log::Error("Bad content: " + e);
    return out;
}

// ---------------------------------------------------------------- pieces

// One switch of the settings panel: the "on" icon with the "off" icon over it as a fill.
Image* Switch(World& w, GameObject* panel, const std::string& name, float y, const std::string& icon,
              void (UIManager::*action)()) {
    Button* b = MakeButton(w, panel, name, {0.5f, 0.5f}, {0, y}, {96, 96}, names::Icon(icon), "", Screen(action));
    GameObject* off = UiRect(w, b->gameObject(), "Off", {0.5f, 0.5f}, {0, 0}, {96, 96});
    Image* img = AddImage(off, Color::White(), names::Icon(icon + "_off"));
    if (!img->sprite) img->color = {0.6f, 0.6f, 0.6f, 0.8f};
    img->fillMethod = FillMethod::Vertical;
    img->fillAmount = 0;
    img->raycastTarget = false;
    return img;
}

// A horizontal bar: track and fill.
Image* Bar(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color fill) {
    GameObject* track = UiRect(w, parent, name, {0.5f, 0.5f}, pos, size);
    AddImage(track, kTrack)->raycastTarget = false;
    GameObject* f = UiRect(w, track, "Fill", {0.5f, 0.5f}, {0, 0}, size);
    Image* img = AddImage(f, fill);
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0;
    img->raycastTarget = false;
    return img;
}

void BuildPenBar(World& w, GameObject* screen, CanvasHelper* helper) {
    GameObject* panel = UiRect(w, screen, "NewPenPanel", {0.5f, 0.5f}, {0, -105}, {440, 150});
    AddImage(panel, kCard)->raycastTarget = false;
    Label(w, panel, "Caption", {0.5f, 1}, {0, -22}, {400, 40}, "NEW PEN", 26);
    // Pen sprites take their native size; the holder's scale fits them on the card.
    GameObject* pen = UiRect(w, panel, "PenImage", {0.5f, 0.5f}, {-60, -12}, {240, 80});
    pen->localScale = {0.4f, 0.4f, 1};
    Image* penImg = AddImage(pen, {1, 1, 1, 0.3f});
    penImg->raycastTarget = false;
    GameObject* fillObj = UiRect(w, pen, "PenFill", {0.5f, 0.5f}, {0, 0}, {240, 80});
    Image* fill = AddImage(fillObj, Color::White());
    fill->fillMethod = FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    if (!ImageCodec::Installed()) fill->color = kGood;  // a plain bar where no pen sprite draws
    // A dot riding under the fill's edge, across the pen's width on the card.
    GameObject* dot = UiRect(w, panel, "Marker", {0.5f, 0.5f}, {-112, -66}, {14, 14});
    AddImage(dot, kInk, names::SpriteArt("Dot"))->raycastTarget = false;
    auto* marker = panel->AddComponent<MoveImageBasedOnFillAmount>();
    marker->sourceImage = fill;
    marker->targetImage = dot->GetComponent<RectTransform>();
    marker->minPosition = {-112, -66};
    marker->maxPosition = {-8, -66};
    Text* pct = Label(w, panel, "PenPercentage", {0.5f, 0.5f}, {140, -10}, {120, 60}, "0%", 40);

    helper->NewPenPanel = panel;
    helper->penImage = penImg;
    helper->penFillImage = fill;
    helper->penPercentageText = pct;
    for (int pen : kEarnablePens) {
        auto sprite = LoadUiSprite(names::PenSprite(pen));
        helper->characterImgs.push_back(sprite);
        helper->selectedImages.push_back(sprite);
    }
}

void BuildMainButtons(World& w, GameObject* screen, CanvasHelper* helper) {
    Ref<CanvasHelper> canvas(helper);
    auto advance = [canvas] {
        if (!canvas) return;
        canvas->SetPrefebs();
        canvas->LoadNextCharacter(0);
    };
    Button* next = MakeButton(w, screen, "NextButton", {0.5f, 0}, {0, 110}, {260, 96}, "", "NEXT", advance);
    helper->completePanelNextBtn = next->gameObject();

    GameObject* get = UiRect(w, screen, "GetPenPanel", {0.5f, 0}, {0, 130}, {460, 150});
    // Child 0 claims the pen with a rewarded video; child 1 declines it and moves on.
    MakeButton(w, get, "ClaimButton", {0.5f, 0.5f}, {-115, -10}, {210, 90}, "", "GET PEN", [canvas] {
        if (canvas) canvas->GetPen();
    });
    MakeButton(w, get, "NoThanksButton", {0.5f, 0.5f}, {115, -10}, {210, 90}, "", "NO THANKS", advance);
    Label(w, get, "Caption", {0.5f, 1}, {0, 10}, {440, 40}, "A NEW PEN IS READY!", 28);
    get->SetActive(false);
    helper->completePanelGetPanel = get;
}

GameObject* BuildCompleteScreen(World& w, GameObject* canvas, UIManager* ui, bool gallery) {
    GameObject* screen = UiStretched(w, canvas, "CompleteScreen");
    AddImage(screen, Color::Clear());  // takes every touch while it shows
    CanvasHelper* helper = gallery ? nullptr : screen->AddComponent<CanvasHelper>();
    auto* fade = screen->AddComponent<CompletionPanel>();

    // On the main sequence the screen covers the play; in the gallery scene the finished picture,
    // framed by the completion camera move, stays in view above the button.
    Image* backdrop =
        gallery ? nullptr : AddImage(UiStretched(w, screen, "Backdrop"), {kPaper.r, kPaper.g, kPaper.b, 0});
    if (backdrop) backdrop->raycastTarget = false;
    Text* title = Label(w, screen, "Title", {0.5f, 1}, {0, -80}, {460, 70}, gallery ? "BEAUTIFUL!" : "WELL DONE!", 52);
    title->color.a = 0;

    // The finished picture on a card; in the gallery scene the picture itself shows through.
    GameObject* place = UiRect(w, screen, "PlaceForColoredImage", {0.5f, 0.5f}, {0, 190}, {360, 360});
    Image* card = AddImage(place, gallery ? Color::Clear() : Color{1, 1, 1, 0});
    card->raycastTarget = false;
    if (!gallery) {
        GameObject* pic = UiRect(w, place, "ColoredImage", {0.5f, 0.5f}, {0, -20}, {210, 210});
        Image* img = AddImage(pic, Color::White());
        img->preserveAspect = true;
        img->raycastTarget = false;
        ui->finishedImage = img;
        fade->rawImage = pic->GetComponent<RectTransform>();
        fade->CompleteScreenObject = {backdrop, card};
    }
    fade->text = {title};
    ui->placeForColoredImage = place;

    if (!gallery) {
        Label(w, screen, "AccuracyCaption", {0.5f, 0.5f}, {-150, 0}, {160, 40}, "ACCURACY", 24);
        ui->fillBar = Bar(w, screen, "AccuracyBar", {20, 0}, {200, 24}, kGood);
        ui->accuracyText = Label(w, screen, "AccuracyText", {0.5f, 0.5f}, {175, 0}, {110, 50}, "0%", 36);
        Label(w, screen, "ScoreCaption", {0.5f, 0}, {-70, 262}, {160, 50}, "SCORE", 26);
        auto* counter = Label(w, screen, "Score", {0.5f, 0}, {60, 262}, {160, 50}, "0", 36)->gameObject();
        counter->AddComponent<CounterScript>()->targetValue = 800;
        counter->GetComponent<CounterScript>()->targetValue1 = 1500;
        BuildPenBar(w, screen, helper);
        BuildMainButtons(w, screen, helper);
        helper->title = title->gameObject();
        helper->placeForColoredImage = place;
    } else {
        MakeButton(w, screen, "NextButton", {0.5f, 0}, {0, 110}, {260, 96}, "", "NEXT",
                   Screen(&UIManager::NewPenScreen));
    }
    screen->SetActive(false);
    ui->CompleteScreen = screen;
    return screen;
}

void BuildEraserOffer(World& w, GameObject* canvas, UIManager* ui) {
    GameObject* panel = UiStretched(w, canvas, "EreaserPanel");
    AddImage(panel, kDim);
    Label(w, panel, "Title", {0.5f, 0.5f}, {0, 160}, {460, 120}, "ERASE THE EXTRA LINES?", 40, Color::White());
    MakeButton(w, panel, "WatchButton", {0.5f, 0.5f}, {0, 0}, {300, 96}, "", "ERASE", Screen(&UIManager::EreaseReward));
    Button* decline = MakeButton(w, panel, "NoThanksButton", {0.5f, 0.5f}, {0, -130}, {260, 80}, "", "NO THANKS",
                                 Screen(&UIManager::EreaseNoThanks));
    decline->interactable = false;
    auto* img = UIManager::ImageOf(decline);
    img->color.a = 0;
    decline->gameObject()->SetActive(true);
    auto* lose = panel->AddComponent<LoseIt>();
    lose->LoseItImage = img;
    lose->LoseItButton = decline;
    panel->SetActive(false);
    ui->EreaserPanel = panel;
}

void BuildSettingsSwitches(World& w, LevelManager* lm, UIManager* ui) {
    GameObject* panel = lm->settingPanel.get();
    if (!panel) return;
    ui->sfxImage = Switch(w, panel, "SFXButton", 90, "sound", &UIManager::SFXPressed);
    ui->bgmImage = Switch(w, panel, "BGMButton", -20, "music", &UIManager::BGMPressed);
    ui->vibrationImage = Switch(w, panel, "VibrationButton", -130, "vibration", &UIManager::VibrationPressed);
    MakeButton(w, panel, "PrivacyButton", {0.5f, 0.5f}, {0, -250}, {96, 96}, names::Icon("privacy"), "PRIVACY",
               Screen(&UIManager::OpenPrivacyPanel));
}

void BuildHudButtons(World& w, GameObject* canvas, LevelManager* lm, UIManager* ui) {
    Button* retry = MakeButton(w, canvas, "RetryButton", {0, 0}, {170, 64}, {76, 76}, "", "", [] {
        if (UIManager* s = UIManager::Instance) s->ReloadScene("Retry");
    });
    Label(w, retry->gameObject(), "Label", {0.5f, 0.5f}, {0, 0}, {76, 76}, "RETRY", 17);
    retry->SetEnabled(false);  // switched on a second after the screen starts
    ui->retryButton = retry->gameObject();

    // The bottom row keeps these off the picture, whatever its width.
    // Skips the picture for a video.
    Button* forward = MakeButton(w, canvas, "ForwardButton", {1, 0}, {-170, 64}, {76, 76}, names::Icon("forward"), ">",
                                 Screen(&UIManager::ForwardPressed));
    ui->myButton = forward;
    Text* timer = Label(w, forward->gameObject(), "TimerText", {0.5f, 1}, {0, 22}, {90, 36}, "", 26);
    timer->gameObject()->SetActive(false);
    ui->timerText = timer;

    // Part of the play screen: under its panels.
    if (GameObject* firstPanel = lm->penSelectionPanel.get()) {
        int at = firstPanel->GetSiblingIndex();
        retry->gameObject()->SetSiblingIndex(at);
        forward->gameObject()->SetSiblingIndex(at + 1);
    }
}

void BuildRatingPanel(World& w, GameObject* canvas, UIManager* ui) {
    GameObject* panel = UiStretched(w, canvas, "RateUsPanel");
    AddImage(panel, kDim);
    auto* handler = panel->AddComponent<RateUs_Handler>();
    handler->myParent = panel;
    GameObject* card = UiRect(w, panel, "Card", {0.5f, 0.5f}, {0, 0}, {480, 320});
    AddImage(card, kCard);
    Label(w, card, "Title", {0.5f, 1}, {0, -60}, {440, 80}, "ENJOYING THE GAME?", 30);
    Ref<RateUs_Handler> rate(handler);
    for (int i = 1; i <= 5; ++i) {
        Button* b = MakeButton(w, card, "Star " + std::to_string(i), {0.5f, 0.5f}, {float(i - 3) * 84, -30}, {76, 76},
                               names::Icon("star"), "", [rate, i] {
                                   if (rate) rate->RateStar(i);
                               });
        UIManager::ImageOf(b)->color = {0.55f, 0.55f, 0.55f, 0.45f};
        GameObject* lit = UiRect(w, b->gameObject(), "Lit", {0.5f, 0.5f}, {0, 0}, {76, 76});
        Image* img = AddImage(lit, kButton, names::Icon("star"));
        if (img->sprite) img->color = {1.0f, 0.78f, 0.1f, 1};
        img->raycastTarget = false;
        lit->localScale = {2, 2, 2};
        lit->SetActive(false);
        handler->Star.emplace_back(lit);
    }
    MakeButton(w, card, "CloseButton", {1, 1}, {-34, -34}, {56, 56}, names::Icon("close"), "X", [rate] {
        if (rate) rate->Cross();
    });
    panel->SetActive(false);
    ui->rateUs = panel;
    w.CreateObject("InAppReview")->AddComponent<InAppReview>();
}

void BuildPenEntries(World& w, LevelManager* lm) {
    GameObject* panel = lm->penSelectionPanel.get();
    if (!panel) return;
    auto* manager = panel->AddComponent<PenManager>();
    if (UIManager* ui = NewestScreen(w)) ui->penManager = manager;
    if (PenControl* pen = lm->PenController.get())
        for (auto& p : pen->Pens) manager->penObjects.push_back(p);
    Ref<PenManager> ref(manager);
    int i = 0;
    for (const PenEntry& entry : ReadContent(names::kPenList, ReadPens)) {
        const std::string& sprite = entry.sprite;
        const std::string& name = entry.name;
        const int index = i++;
        const float x = index % 2 == 0 ? -120 : 120;
        const float y = 230 - float(index / 2) * 200;
        Button* b = MakeButton(w, panel, "Pen " + std::to_string(index), {0.5f, 0.5f}, {x, y}, {200, 180}, "", "",
                               [ref, index] {
                                   if (ref) ref->OnClick(index);
                               });
        UIManager::ImageOf(b)->color = kCard;
        b->gameObject()->AddComponent<Pen>();
        // Children: 0 the pen, 1 the selected frame, 2 the selected mark.
        GameObject* icon = UiRect(w, b->gameObject(), "Icon", {0.5f, 0.5f}, {0, 10}, {170, 110});
        Image* iconImg = AddImage(icon, Color::White(), sprite);
        if (!iconImg->sprite) iconImg->color = kButton;
        iconImg->raycastTarget = false;
        GameObject* frame = UiRect(w, b->gameObject(), "SelectedFrame", {0.5f, 0.5f}, {0, 0}, {200, 180});
        AddImage(frame, {kGood.r, kGood.g, kGood.b, 0.35f})->raycastTarget = false;
        frame->SetActive(false);
        GameObject* mark = UiRect(w, b->gameObject(), "SelectedMark", {1, 1}, {-24, -24}, {40, 40});
        Image* markImg = AddImage(mark, kGood, names::Icon("tick"));
        markImg->raycastTarget = false;
        mark->SetActive(false);
        Label(w, b->gameObject(), "Name", {0.5f, 0}, {0, 18}, {190, 32}, name, 22);
        manager->pens.emplace_back(b->gameObject()->GetComponent<Pen>());
    }
    if (manager->pens.empty()) Log::Error("The pen panel has no pens to list");

    // The pen button's highlight: present but clear until a granted pen waits to be seen.
    if (GameObject* hl = lm->penIndication.get()) {
        if (auto* img = hl->GetComponent<Image>()) img->color.a = 0;
        hl->AddComponent<PenSelectionIndication>();
        hl->SetActive(true);
    }
}

void BuildGallery(World& w, GameObject* canvas, LevelManager* lm, UIManager* ui) {
    GameObject* panel = lm->gallerySelectionPanel.get();
    RectTransform* content = lm->galleryContent.get();
    if (!panel || !content) return;

    // One cover over the whole panel takes the taps once a picture starts loading.
    GameObject* block = UiStretched(w, panel, "ClickBlock");
    AddImage(block, Color::Clear());
    block->SetActive(false);

    int count = 0;
    for (const GalleryTile& entry : ReadContent(names::kGalleryTiles, ReadGalleryTiles)) {
        const int n = entry.n, x = entry.x;
        const int col = count % kGalleryColumns, row = count / kGalleryColumns;
        ++count;
        GameObject* tile = w.CreateObject(std::to_string(n), content->gameObject());
        auto* rt = tile->AddComponent<RectTransform>();
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->anchoredPosition = {(float(col) - float(kGalleryColumns - 1) * 0.5f) * (kTileSize + kTileGap),
                                -kTileGap - kTileSize * 0.5f - float(row) * (kTileSize + kTileGap)};
        rt->sizeDelta = {kTileSize, kTileSize};
        AddImage(tile, Color::White(), names::GalleryUncolored(n));
        auto* helper = tile->AddComponent<GalleryHelper>();
        Ref<GalleryHelper> ref(helper);
        tile->AddComponent<Button>()->AddListener([ref] {
            if (ref) ref->LoadGalleryCharacter();
        });
        auto child = [&](const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color c,
                         const std::string& sprite) {
            GameObject* g = UiRect(w, tile, name, anchor, pos, size);
            Image* i = AddImage(g, c, sprite);
            i->raycastTarget = false;
            return g;
        };
        child("Border", {0.5f, 0.5f}, {0, 0}, {kTileSize, kTileSize}, {kGood.r, kGood.g, kGood.b, 0.5f}, "");
        child("Tick", {1, 1}, {-22, -22}, {36, 36}, kGood, names::Icon("tick"))->SetActive(false);
        child("GetButton", {0.5f, 0}, {0, 20}, {100, 36}, kButton, "")->SetActive(false);
        child("Lock", {0.5f, 0.5f}, {0, 0}, {48, 48}, Color::White(), names::Icon("lock"))->SetActive(false);
        // The progress group is the bar's track: the fill and the percentage go with it.
        GameObject* progress = UiRect(w, tile, "Progress", {0.5f, 0}, {-22, 16}, {kTileSize - 60, 12});
        AddImage(progress, kTrack)->raycastTarget = false;
        GameObject* fill = UiRect(w, progress, "Bar", {0.5f, 0.5f}, {0, 0}, {kTileSize - 60, 12});
        Image* bar = AddImage(fill, kGood);
        bar->fillMethod = FillMethod::Horizontal;
        bar->fillAmount = 0;
        bar->raycastTarget = false;
        helper->FilledImage = bar;
        helper->percentage = Label(w, progress, "Percentage", {1, 0.5f}, {30, 0}, {56, 22}, "0%", 18);
        helper->x = x;
        helper->FireBaseValue = entry.FireBaseValue;
        helper->ClickBlock = block;
    }
    const int rows = (count + kGalleryColumns - 1) / kGalleryColumns;
    if (rows > 0) content->sizeDelta.y = kTileGap + float(rows) * (kTileSize + kTileGap);
    block->SetAsLastSibling();

    // The retry dialog of a finished gallery picture.
    GameObject* dialog = UiStretched(w, canvas, "GalleryRetryPanel");
    AddImage(dialog, kDim);
    GameObject* card = UiRect(w, dialog, "Card", {0.5f, 0.5f}, {0, 40}, {440, 560});
    AddImage(card, kCard);
    Label(w, card, "Title", {0.5f, 1}, {0, -50}, {400, 60}, "COLOUR IT AGAIN?", 34);
    GameObject* picture = UiRect(w, card, "ColoredImage", {0.5f, 0.5f}, {0, 30}, {300, 300});
    Image* pic = AddImage(picture, Color::White());
    pic->preserveAspect = true;
    pic->raycastTarget = false;
    MakeButton(w, card, "RetryButton", {0.5f, 0}, {-100, 70}, {180, 80}, "", "RETRY",
               Screen(&UIManager::RetryGalleryCharacter));
    MakeButton(w, card, "CancelButton", {0.5f, 0}, {100, 70}, {180, 80}, "", "CANCEL",
               Screen(&UIManager::GalleryDontRetry));
    dialog->SetActive(false);
    ui->retryGalleryCharacter = dialog;
    ui->coloredGalleryImage = pic;
}

}  // namespace

void BuildCompletionUi(World& w, GameObject* canvas, LevelManager* lm, bool galleryScene) {
    UIManager* ui = NewestScreen(w);
    if (!ui || !canvas || !lm) {
        Log::Error("The play scene has no gameplay screen to build the end screens on");
        return;
    }
    ui->penIndexes = kEarnablePens;
    for (int pen : kEarnablePens) ui->characterImgs.push_back(LoadUiSprite(names::PenSprite(pen)));

    GameObject* camObj = w.CreateObject("CompleteCamera");
    camObj->localPosition = {0, 0, -1};
    auto* cam = camObj->AddComponent<Camera>();
    cam->depth = 3;
    cam->cullingMask = 0;  // the finished picture is drawn by the main camera and on the screen's card
    cam->clearFlags = CameraClearFlags::Nothing;
    camObj->SetActive(false);
    ui->CompleteCamera = cam;

    if (!galleryScene) BuildHudButtons(w, canvas, lm, ui);
    BuildSettingsSwitches(w, lm, ui);
    if (!galleryScene) {
        BuildPenEntries(w, lm);
        BuildGallery(w, canvas, lm, ui);
    }
    BuildCompleteScreen(w, canvas, ui, galleryScene);
    BuildEraserOffer(w, canvas, ui);
    if (!galleryScene) BuildRatingPanel(w, canvas, ui);

    GameObject* white = UiStretched(w, canvas, "WhiteImage");
    AddImage(white, Color::White());
    white->SetActive(false);
    ui->WhiteImage = white->GetComponent<Image>();
    if (ui->CompleteScreen)
        if (auto* helper = ui->CompleteScreen->GetComponent<CanvasHelper>()) helper->WhiteImage = ui->WhiteImage;
}

}  // namespace cb
