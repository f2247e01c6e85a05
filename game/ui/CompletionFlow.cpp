// The completion sequence of the gameplay screen, from the last area's done press: the completion
// step, the end screens of main, gallery and special pictures and the swing of the finished
// picture.
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Texture.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayContext.h"
#include "game/fx/SoundManager.h"
#include "game/fx/Vibration.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/services/ThreadDispatcher.h"
#include "game/services/device/ResCheck.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/CompletionFlow.h"
#include "game/ui/ImageTweens.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Events.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

using events::SendEvent;
using events::SendGameData;
using names::kGalleryScene;
using names::kGameplayScene;

using play::InScene;
// Frames from the burst to a little after the end screen shows.
constexpr int kEndScreenSoon = 90;
std::string N(int n) { return std::to_string(n); }
using play::EventNumber;
using play::Painter;
using play::Picture;
using play::Sound;

void SetSprite(const Ref<Image>& image, const std::string& path) {
    if (!image) return;
    if (Resources::FindFile(path, {".png"}).empty()) {
        Log::Error("End screen: no sprite at " + path);
        return;
    }
    image->sprite = Resources::Load<Sprite>(path);
    image->SetNativeSize();
}

}  // namespace

// ---------------------------------------------------------------- the last area

void CompletionFlow::CompleteLastArea() {
    Vibration::Vibrate(90);
    // No area follows to close this one: the picture is finished here, spots of its colour and all.
    if (PaintColors* painter = Painter()) painter->FinishLastArea();
    s_.HidePen();
    // The step runs only while the screen is there (this flow goes with it).
    Ref<UIManager> self(&s_);
    Tweens().DelayedCall(
        0.5f,
        [self, this] {
            if (self) CompletionStep();
        },
        true);
}

void CompletionFlow::CompletionStep() {
    if (s_.CompleteCamera) s_.CompleteCamera->gameObject()->SetActive(true);
    Character* picture = Picture();
    LevelManager* lm = play::Level();
    if (!picture || !lm) {
        Log::Error("Completion: no picture in play");
        return;
    }
    if (InScene(kGalleryScene) && picture->changeCamera && lm->mainCamera) {
        Ref<GameObject> cam(lm->mainCamera->gameObject());
        Ref<Camera> camera = lm->mainCamera;
        const Vec3 to{picture->comPos.x, picture->comPos.y, -1};
        Tweens().To<Vec3>([cam] { return cam ? cam->localPosition : Vec3{}; },
                          [cam](Vec3 p) {
                              if (cam) cam->localPosition = p;
                          },
                          to, 0.5f, cam.get());
        Tweens().To<float>([camera] { return camera ? camera->orthographicSize : 5.0f; },
                           [camera](float s) {
                               if (camera) camera->orthographicSize = s;
                           },
                           picture->comOrtho, 0.5f, camera.get());
    }
    // The finished picture is on show now (and the eraser offer, then the erasing, over it): the
    // pressed done button goes.
    if (s_.CompleteBtn) s_.CompleteBtn->gameObject()->SetActive(false);
    if (picture->isEreaserWork) {
        SetActive(s_.EreaserPanel, true);
        SendEvent(events::kEraserPanelShow);
    } else if (picture->GalleryCharacter) {
        CompleteEndScreen();
    } else {
        SetActive(lm->EndParticals, true);
        s_.Invoke([this] { CompleteEndScreen(); }, 1.0f);
        // The end screen fades in over the whole picture in a second: its first frame then only
        // draws it over a copy of the picture made meanwhile.
        if (auto* renderer = s_.world().FindSystem<SceneRenderer>()) {
            renderer->ScreenComing(kEndScreenSoon);
            MakeResultsAhead(*renderer);
        }
    }
}

// The values the end screen shows as it comes, known now: their lines are made meanwhile.
void CompletionFlow::MakeResultsAhead(SceneRenderer& renderer) {
    if (PaintColors* painter = Painter(); painter && s_.accuracyText)
        renderer.MakeTextAhead(*s_.accuracyText, N(painter->AccuracyOnceChecked()) + "%");
    if (s_.CompleteScreen)
        if (auto* helper = s_.CompleteScreen->GetComponent<CanvasHelper>()) helper->MakeAhead(renderer);
}

void CompletionFlow::EreaseNoThanks() {
    SendEvent(events::kEraserPanelNoThanksTap);
    // Declining the erasing still finishes the picture.
    SetActive(s_.EreaserPanel, false);
    CompleteEndScreen();
}

// ---------------------------------------------------------------- end screens

// The picture is finished: nothing is left to undo, so the undo button goes with the pen and DONE.
void CompletionFlow::HidePenAndDone() {
    if (PenControl* pen = play::Pen()) pen->gameObject()->SetActive(false);
    if (s_.CompleteBtn) s_.CompleteBtn->gameObject()->SetActive(false);
    if (s_.UndoBtn) s_.UndoBtn->gameObject()->SetActive(false);
}

void CompletionFlow::SendGalleryCompleteEvents() {
    const int a = keys::GalleryCharacterFBEvent.Get();
    SendGameData(events::GameDataGallery(a), events::kGameDataComplete);
    SendEvent(events::GalleryComplete(a));
}

void CompletionFlow::CompleteEndScreen() {
    Character* picture = Picture();
    LevelManager* lm = play::Level();
    if (!picture || !lm) {
        Log::Error("Completion: no picture in play");
        return;
    }
    const bool gallery = picture->canScaleInGallery;
    const bool special = picture->GalleryCharacter && !gallery;

    if (special) {
        const int n = keys::SpecialLevel.GetOr(1);
        SetSprite(lm->char1, names::SpecialImage(n));
        SetSprite(lm->char2, names::SpecialDoneImage(n));
        SendEvent(events::SpecialComplete(keys::SpecialLevel.Get()));
        SetActive(lm->SpecialLevelPanel, true);
        HidePenAndDone();
        if (s_.CompleteBtn)
            if (auto* rt = s_.CompleteBtn->gameObject()->GetComponent<RectTransform>())
                rt->anchoredPosition = {-50000, 0};
        return;
    }

    // The screen first: showing the completion canvas kills every running tween, so the tweens
    // and the delayed prompt below must start after it.
    SetActive(s_.CompleteScreen, true);
    if (s_.finishedImage && !gallery && lm->selectedCharacterImg)
        s_.finishedImage->sprite = lm->selectedCharacterImg->sprite;
    if (s_.placeForColoredImage) s_.StartCoroutine(RotateYoyo(s_.placeForColoredImage));

    if (InScene(kGalleryScene)) {
        HidePenAndDone();
    } else {
        const int appears = keys::RateAppears.Add(1);
        if (keys::Rated.Get() == 0 && (appears == 4 || appears == 10)) {
            Ref<GameObject> panel = s_.rateUs;
            Tweens().DelayedCall(
                0.5f,
                [panel] {
                    if (panel) panel->SetActive(true);
                },
                true);
        }
    }

    if (gallery) {
        SendGalleryCompleteEvents();
    } else {
        const int e = EventNumber();
        const int level = keys::SetLevelNum.Get();
        const IntKey once = keys::ColoringCompleteSent(e);
        if (once.Get() == 0) {
            once.Set(1);
            SendEvent(events::ColoringComplete(e));
            SendEvent(events::LevelComplete(level));
        }
        events::SendProgressionComplete(events::ProgressionComplete(level));
        SendGameData(events::GameDataLevel(level), events::kGameDataComplete);
    }

    if (SoundManager* s = Sound()) s->PlayColorBtn(5, 0.5f);
    if (gallery) return;

    int accuracy = 0;
    if (PaintColors* painter = Painter()) {
        painter->checkColors();
        accuracy = painter->GetAccuracy();
    }
    if (s_.fillBar) FillTo(s_.fillBar, float(accuracy) / 100.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::InOutCubic);
    if (s_.accuracyText) s_.accuracyText->text = N(accuracy) + "%";
}

void CompletionFlow::ShowEndScreen(bool sendSpecialEvent) {
    SetActive(s_.CompleteScreen, true);
    if (InScene(kGalleryScene)) HidePenAndDone();
    Character* picture = Picture();
    if (picture && picture->canScaleInGallery) SendGalleryCompleteEvents();
    else if (sendSpecialEvent) SendEvent(events::SpecialGlowComplete(keys::SpecialLevel.Get()));
    if (SoundManager* s = Sound()) s->PlayColorBtn(5, 0.5f);
}

// ---------------------------------------------------------------- the swing

Routine CompletionFlow::RotateYoyo(Ref<GameObject> target) {
    co_await Seconds{1};
    for (int i = 0; i < 6; ++i) {
        co_await RotateZ(target, 7, 0.3f);
        co_await RotateZ(target, 0, 0.3f);
    }
}

Routine CompletionFlow::RotateZ(Ref<GameObject> target, float endZ, float duration) {
    if (!target) co_return;
    float startZ = std::fmod(target->localEulerAngles.z, 360.0f);
    if (startZ < 0) startZ += 360.0f;
    if (startZ > 180) startZ -= 360.0f;
    if (endZ > 180) endZ -= 360.0f;
    float elapsed = 0;
    while (elapsed < duration) {
        if (!target) co_return;
        target->localEulerAngles = {0, 0, startZ + Clamp01(elapsed / duration) * (endZ - startZ)};
        elapsed += Time::deltaTime();
        co_await NextFrame{};
    }
    if (target) target->localEulerAngles = {0, 0, endZ};
}

}  // namespace cb
