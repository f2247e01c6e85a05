/*
 * Takes the player from one area of a picture to the next. Update compares the coverage with a
 * threshold and shows the done button; its press fills the area and either opens the next choice
 * of colour or hands over to the completion sequence. Ordinary pictures show the palette, while
 * gallery pictures have their correct colour picked for them. Both ways end in Pick, which passes
 * the colour to the pen and the painter. The flags that order these steps, such as canPress,
 * oneTime, canUndo and undoInProcess, live on the screen object.
 */
#include "game/ui/PaletteFlow.h"
#include "game/flow/PlayContext.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/paint/ColorReference.h"
#include "engine/ui/Image.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayEvents.h"
#include "game/fx/SoundManager.h"
#include "game/fx/Vibration.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/CalculatorHit.h"
#include "game/paint/ColorPercentage.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Events.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

namespace {

using play::Painter;
using play::Pen;
using play::Picture;

bool GalleryPicture() {
    Character* c = Picture();
    return c && c->GalleryCharacter;
}
// Takes the sound as a pointer to a SoundManager method; without a manager nothing plays.
void PlaySound(void (SoundManager::*play)(int, float), int clip, float volume) {
    if (SoundManager* s = Singletons<SoundManager>::instance()) (s->*play)(clip, volume);
}

// Counts a palette opening for as long as its routine lives.
struct OpeningScope {
    // The destructor runs when the coroutine's frame goes, whether the routine ended or was
    // destroyed at a wait, so the count cannot stay raised. Copying is off because a copy would
    // lower it twice.
    int* n;
    explicit OpeningScope(int* count) : n(count) { ++*n; }
    ~OpeningScope() { --*n; }
    OpeningScope(const OpeningScope&) = delete;
};

}  // namespace

// Tests the button's own active flag, so a hidden parent makes no difference.
bool PaletteFlow::DoneShowing() const { return s_.CompleteBtn && s_.CompleteBtn->gameObject()->activeSelf(); }

void PaletteFlow::ShowDone(bool on) {
    if (s_.CompleteBtn) s_.CompleteBtn->gameObject()->SetActive(on);
}

void PaletteFlow::HidePen() {
    if (PenControl* pen = Pen(); pen && pen->Animations) pen->Animations->RevealPen(false, false);
}

// ---------------------------------------------------------------- the done button

void PaletteFlow::Update() {
    LevelManager* lm = play::Level();
    if (!lm) return;
    // Coverage is not judged while a colour is being chosen or the completion screen is up.
    if (s_.ColorsPallet && s_.ColorsPallet->activeSelf()) return;
    if (s_.CompleteScreen && s_.CompleteScreen->activeSelf()) return;
    // The picture is finished: the done button has had its last press and stays as the
    // completion sequence leaves it.
    if (lastAreaDone_) return;
    const float r = s_.percentageCalculator ? s_.percentageCalculator->Ratio() : 0.0f;
    // A non-zero maxRatio on the level takes the place of the screen's own percent. Either way the
    // ratio must exceed the threshold: at 0.8, a ratio of 0.8 does not show the button and 0.81
    // does.
    if (lm->maxRatio != 0) {
        const float t = lm->maxRatio;
        if (DoneShowing()) return;
        if (r > t) Vibration::Vibrate(100);
        if (s_.undoInProcess) return;
        if (r > t) ShowDone(true);
    } else {
        const float t = s_.percent;
        if (DoneShowing() || s_.undoInProcess) return;
        if (r > t) Vibration::Vibrate(100);
        if (r > t) ShowDone(true);
    }
}

void PaletteFlow::CompletePaint() {
    // Guards against a double press. The opening routines set canPress again once the next area is
    // ready.
    if (!s_.canPress) return;
    s_.canPress = false;
    if (s_.CompleteBtn) s_.CompleteBtn->interactable = false;
    PaintColors* painter = Painter();
    if (painter) {
        painter->FillColor();
        if (PaintArea* area = painter->SelectedArea()) area->PlayParticle();
    }
    if (SoundManager* s = Singletons<SoundManager>::instance()) s->PlayLineAndColorComplete(4);

    PenControl* pen = Pen();
    // The pen's own painter decides whether areas remain; the current painter stands in when the
    // pen has none of this type.
    auto* penPainter = pen ? dynamic_cast<PaintColors*>(pen->AreaPainter.get()) : nullptr;
    if (!penPainter) penPainter = painter;
    // With 5 areas, indexes 0 to 3 go on to another area and 4 completes the picture. Casting
    // before subtracting makes an empty list give -1 instead of a huge unsigned number.
    if (penPainter && penPainter->index < int(penPainter->PaintAreas.size()) - 1) {
        OpenColorsPallet(false, 0.5f, 1);
        s_.oneTime = true;  // read by the routine only after its first wait
        return;
    }
    LastAreaCompleted();
}

void PaletteFlow::LastAreaCompleted() {
    // Set before the hand-over, so Update and Undo do nothing from here on.
    lastAreaDone_ = true;
    // The completion sequence (UIManagerCompletion.cpp) takes over from here.
    s_.CompleteLastArea();
}

// ---------------------------------------------------------------- opening the palette

void PaletteFlow::OpenColorsPallet(bool start, float del1, float del2) {
    try {
        // canUndo works opposite to its name: while it is true, Undo returns at once. Delay clears
        // it.
        if (s_.UndoBtn) s_.canUndo = true;
    } catch (const std::exception& e) {
        Log::Error(std::string("UIManager: could not lock undo: ") + e.what());
    }
    PaintColors* painter = Painter();
    Character* picture = Picture();
    const bool gallery = picture && picture->GalleryCharacter;
    bool resumed = false;
    if (start) {
        resumed = true;
        if (gallery) {
            // A gallery picture counts as resumed only when a saved count of 0 or more is found
            // and the picture can scale in the gallery.
            resumed = false;
            const IntKey filled = keys::GalleryFilled(keys::GalleryCharacterIndex.Get());
            if (filled.Has() && picture->canScaleInGallery && painter) {
                int n = filled.Get();
                if (n >= 0) {
                    // A count beyond the picture (edited settings, changed content) resumes at its
                    // last area rather than past the end.
                    const int areas = int(painter->PaintAreas.size());
                    if (n > areas - 1) n = areas > 0 ? areas - 1 : 0;
                    // A saved count of 3 fills areas 0, 1 and 2 and leaves index at 3, the next
                    // one to paint. With 5 areas, a count of 9 has been cut to 4.
                    for (int i = 0; i < n; ++i) {
                        painter->index = i;
                        painter->AutoFill(i);
                    }
                    painter->index = n;
                    resumed = true;
                }
            }
        }
    } else {
        HidePen();
    }
    // An unresumed gallery picture whose painter has no area yet starts at the first.
    if (gallery && painter && painter->index < 0 && !resumed) painter->index = 0;
    if (gallery) s_.StartCoroutine(GalleryRoutine(resumed, del1, del2));
    else s_.StartCoroutine(PaletteRoutine(del1, del2));
}

// With the delays 0.5 and 1 from CompletePaint, the colours change at 0.5 s, the palette shows at
// 1.5 s and undo is released at 2.7 s. Colours are set before the palette is activated, so the old
// ones are not seen on it.
Routine PaletteFlow::PaletteRoutine(float del1, float del2) {
    OpeningScope opening(&openings_);
    co_await Seconds{del1};
    if (s_.oneTime)
        if (PaintColors* painter = Painter()) painter->DisableCompletedItems();
    UpdateColors();
    co_await Seconds{del2};
    s_.canPress = true;
    if (s_.CompleteBtn) s_.CompleteBtn->interactable = true;
    if (s_.ColorsPallet) s_.ColorsPallet->SetActive(true);
    ShowDone(false);
    co_await Seconds{1.2f};
    Delay();
}

// Waits as PaletteRoutine does but picks the area's correct colour instead of showing the palette,
// and does not call Delay.
Routine PaletteFlow::GalleryRoutine(bool resumed, float del1, float del2) {
    OpeningScope opening(&openings_);
    co_await Seconds{del1};
    if (s_.oneTime)
        if (PaintColors* painter = Painter()) painter->DisableCompletedItems();
    co_await Seconds{del2};
    PaintColors* painter = Painter();
    if (painter) {
        if (painter->index < 0 && !resumed) painter->index = 0;
        const int i = painter->index;
        // An index outside correctColors is logged and no colour is picked, yet the done press is
        // unlocked all the same.
        if (i >= 0 && i < int(painter->correctColors.size())) SelectColor(painter->correctColors[size_t(i)]);
        else Log::Warning("UIManager: no correct colour for area " + std::to_string(i));
    }
    s_.canPress = true;
    if (s_.CompleteBtn) s_.CompleteBtn->interactable = true;
    ShowDone(false);
}

// Reopens the palette for an undo. The two delays are accepted but not used; BackCallRoutine has
// its own, showing the palette at 0.45 s and releasing undo at 0.95 s.
void PaletteFlow::OpenColorsPalletBackCall(bool start, float, float) {
    if (s_.ColorsPallet) s_.ColorsPallet->SetActive(false);
    ShowDone(false);
    // Keeps Update from showing the done button while the palette is briefly closed.
    s_.undoInProcess = true;
    if (!start) HidePen();
    s_.StartCoroutine(BackCallRoutine());
}

Routine PaletteFlow::BackCallRoutine() {
    OpeningScope opening(&openings_);
    co_await Seconds{0.45f};
    if (s_.ColorsPallet) s_.ColorsPallet->SetActive(true);
    s_.undoInProcess = false;
    co_await Seconds{0.5f};
    Delay();
}

void PaletteFlow::Delay() { s_.canUndo = false; }

// ---------------------------------------------------------------- colour slots

void PaletteFlow::UpdateColors() {
    PaintColors* painter = Painter();
    PaintArea* area = painter ? painter->SelectedArea() : nullptr;
    if (!area) return;
    for (size_t i = 0; i < s_.ColorBtns.size(); ++i) {
        // Drawn before the image test, so a button without an image still uses up a number.
        const int s = GetUniqueRandomInteger();
        Image* img = UIManager::ImageOf(s_.ColorBtns[i].get());
        if (!img) {
            Log::Error("UIManager: palette button " + std::to_string(i) + " has no image");
            continue;
        }
        // An area with fewer colours than maxUniqueValues can be dealt a slot it lacks; that
        // button keeps its former colour.
        if (s < 0 || s >= int(area->colors.size())) {
            Log::Error("UIManager: area '" + area->gameObject()->name + "' has no colour in slot " + std::to_string(s));
            continue;
        }
        img->color = area->colors[size_t(s)];
    }
}

// Draws without repeats until the pool is empty, then refills it. With maxUniqueValues 3, three
// draws from a full pool give 0, 1 and 2 in some order, and the fourth starts a new set. Numbers
// left over carry on to the next call.
int PaletteFlow::GetUniqueRandomInteger() {
    if (s_.availableNumbers.empty()) InitializeNumbers();
    if (s_.availableNumbers.empty()) return 0;  // no slots at all (maxUniqueValues <= 0)
    const int p = Random::Range(0, int(s_.availableNumbers.size()));
    const int v = s_.availableNumbers[size_t(p)];
    s_.availableNumbers.erase(s_.availableNumbers.begin() + p);
    return v;
}

void PaletteFlow::InitializeNumbers() {
    s_.availableNumbers.clear();
    for (int i = 0; i < s_.maxUniqueValues; ++i) s_.availableNumbers.push_back(i);
    Shuffle(s_.availableNumbers);
}

void PaletteFlow::Shuffle(std::vector<int>& list) {
    const int n = int(list.size());
    // Swapping only reorders the list, so no number is lost or doubled.
    for (int i = 0; i < n; ++i) {
        const int j = Random::Range(0, n);
        std::swap(list[size_t(i)], list[size_t(j)]);
    }
}

// ---------------------------------------------------------------- picks

void PaletteFlow::SelectColor(int index) {
    if (index < 0 || index >= int(s_.ColorBtns.size()) || !UIManager::ImageOf(s_.ColorBtns[size_t(index)].get())) {
        Log::Error("UIManager: no palette button " + std::to_string(index));
        return;
    }
    PlaySound(&SoundManager::PlayColorBtn, 2, 1.0f);
    if (PaintColors* painter = Painter())
        if (PaintArea* area = painter->SelectedArea()) area->SetActiveIndicator(false);
    // The colour comes from the button's image, so the pick matches what UpdateColors put on show.
    Pick(UIManager::ImageOf(s_.ColorBtns[size_t(index)].get())->color);
}

// For a colour known without a button, as in GalleryRoutine; a gallery picture's indicator is left
// alone.
void PaletteFlow::SelectColor(Color color) {
    PlaySound(&SoundManager::PlayColorBtn, 2, 1.0f);
    if (play::Level() && !GalleryPicture())
        if (PaintColors* painter = Painter())
            if (PaintArea* area = painter->SelectedArea()) area->SetActiveIndicator(false);
    Pick(color);
}

void PaletteFlow::Pick(Color c) {
    s_.selectedColor = c;
    if (s_.coverageColor) s_.coverageColor->color = c;
    PenControl* pen = Pen();
    PaintColors* painter = Painter();
    // Points laid in the previous colour must not go on painting in this one.
    if (pen && pen->SmoothPaint) pen->SmoothPaint->InstantPaint();
    // CompletePaint sets oneTime when it moves on to another area, so picks after that reset the
    // pen instead of switching it to painting.
    if (s_.oneTime) {
        if (painter) painter->ResetPen();
    } else if (pen) {
        pen->SwitchToPainting();
    }
    if (pen) pen->SetColor(c);
    if (painter) painter->SetSelectedColor(c);
    // With the palette closed, Update can judge coverage again.
    if (s_.ColorsPallet) s_.ColorsPallet->SetActive(false);
}

// ---------------------------------------------------------------- undo

void PaletteFlow::Undo() {
    Character* picture = Picture();
    // Once the last area is done the picture is finished: the completion sequence is under way.
    if ((picture && picture->isEreaserWork) || s_.canUndo || lastAreaDone_) return;
    events::SendEvent(events::UndoTap(play::EventNumber()));
    // Locks out further taps until a palette routine reaches Delay.
    s_.canUndo = true;
    if (DrawOutline::Instance) DrawOutline::Instance->PaintNextOutline1();
}

}  // namespace cb
