/*
 * Keeps one gameplay screen current across scene loads and passes the colouring actions to the
 * palette flow. Awake retires the previous screen, takes its place in Instance and subscribes to
 * the outline and stray-line events. The subscriptions are keyed by the screen itself, so
 * StopListening removes just its own.
 */
#include "game/ui/UIManager.h"

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "game/flow/PlayEvents.h"

namespace cb {

void UIManager::Awake() {
    // Each play scene runs with its own screen: the one made by a newer load replaces the old.
    if (Instance && Instance != this) {
        // Unsubscribed before the destroy, so the old screen cannot answer an event meant for the
        // new one, whenever its OnDestroy runs.
        Instance->StopListening();
        if (Instance->gameObject()) world().Destroy(Instance->gameObject());
    }
    Instance = this;
    // The screen outlives a scene load by this, which is why the replacement above has to destroy
    // the old one itself.
    world().DontDestroyOnLoad(gameObject());
    // The outline's end opens the palette; the erased stray lines finish the picture.
    PlayEvents<OutlineDone>::Listen(this, [this](const OutlineDone&) { OpenColorsPallet(false, 0.5f, 1); });
    PlayEvents<StrayLinesErased>::Listen(this, [this](const StrayLinesErased&) { CompleteEndScreen(); });
}

void UIManager::StopListening() {
    PlayEvents<OutlineDone>::Stop(this);
    PlayEvents<StrayLinesErased>::Stop(this);
}

void UIManager::OnDestroy() {
    StopListening();
    // A replaced screen may be destroyed after its successor has set Instance; the check keeps it
    // from clearing the newer pointer.
    if (Instance == this) Instance = nullptr;
}

Image* UIManager::ImageOf(const Button* button) {
    if (!button) return nullptr;
    // A target graphic that is missing or not an Image falls through to the button's own Image
    // component.
    if (auto* img = dynamic_cast<Image*>(button->targetGraphic.get())) return img;
    return button->gameObject()->GetComponent<Image>();
}

// ---------------------------------------------------------------- the colouring (PaletteFlow.cpp)

void UIManager::Update() { palette_.Update(); }
void UIManager::OpenColorsPallet(bool start, float del1, float del2) { palette_.OpenColorsPallet(start, del1, del2); }
void UIManager::OpenColorsPalletBackCall(bool start, float del1, float del2) {
    palette_.OpenColorsPalletBackCall(start, del1, del2);
}
void UIManager::UpdateColors() { palette_.UpdateColors(); }
int UIManager::GetUniqueRandomInteger() { return palette_.GetUniqueRandomInteger(); }
void UIManager::InitializeNumbers() { palette_.InitializeNumbers(); }
void UIManager::Shuffle(std::vector<int>& list) { PaletteFlow::Shuffle(list); }
void UIManager::SelectColor(int index) { palette_.SelectColor(index); }
void UIManager::SelectColor(Color color) { palette_.SelectColor(color); }
void UIManager::CompletePaint() { palette_.CompletePaint(); }
void UIManager::Undo() { palette_.Undo(); }
void UIManager::Delay() { palette_.Delay(); }
void UIManager::HidePen() { palette_.HidePen(); }

}  // namespace cb
