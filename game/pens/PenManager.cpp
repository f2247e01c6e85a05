/*
 * Moves a single highlight among the pen buttons and stores which pen has it. OnEnable and OnClick
 * both switch off every frame and mark before switching one on, so an earlier choice can't stay
 * lit. Frame and Mark return null for an index outside the list or an empty slot.
 */
#include "game/pens/PenManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/fx/SoundManager.h"
#include "game/services/InitializeFirebase_CB.h"
#include "game/vocab/Events.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {}  // namespace

GameObject* PenManager::Frame(int penIndex) const {
    if (penIndex < 0 || penIndex >= int(pens.size()) || !pens[size_t(penIndex)]) return nullptr;
    return pens[size_t(penIndex)]->gameObject()->GetChild(1);
}

GameObject* PenManager::Mark(int penIndex) const {
    if (penIndex < 0 || penIndex >= int(pens.size()) || !pens[size_t(penIndex)]) return nullptr;
    return pens[size_t(penIndex)]->gameObject()->GetChild(2);
}

void PenManager::OnEnable() {
    for (int i = 0; i < int(pens.size()); ++i) {
        SetActive(Frame(i), false);
        SetActive(Mark(i), false);
    }
    const int selected = keys::SelectedPenIndex.Get();
    if (selected < 0 || selected >= int(pens.size()))
        Log::Warning("Pen panel: the stored pen " + std::to_string(selected) + " is not in the list");
    SetActive(Frame(selected), true);
    SetActive(Mark(selected), true);
}

void PenManager::OnClick(int penIndex) {
    if (penIndex < 0 || penIndex >= int(pens.size())) {
        Log::Error("Pen panel: no pen " + std::to_string(penIndex));
        return;
    }
    if (SoundManager* sound = Singletons<SoundManager>::instance()) sound->PlayButtonSound(1);
    GameObject* mark = Mark(penIndex);
    // Read before the loop below clears the marks; a tap on the pen already chosen sends no event.
    const bool alreadyChosen = mark && mark->activeSelf();
    // The event counts pens from 1, so index 0 is sent as 1.
    if (!alreadyChosen && InitializeFirebase_CB::_Instance) events::SendEvent(events::PencilSelect(penIndex + 1));
    // The longer list sets the range: with 3 buttons and 4 pens in play, k reaches 3 and the
    // fourth pen is switched off too.
    const int count = int(std::max(pens.size(), penObjects.size()));
    for (int k = 0; k < count; ++k) {
        if (k < int(penObjects.size())) SetActive(penObjects[size_t(k)].get(), false);
        SetActive(Frame(k), false);
        SetActive(Mark(k), false);
    }
    SetActive(mark, true);
    keys::SelectedPenIndex.Set(penIndex);
    if (penIndex < int(penObjects.size())) SetActive(penObjects[size_t(penIndex)].get(), true);
    SetActive(Frame(penIndex), true);
}

void PenManager::OnPenChange(int penIndex) {
    const IntKey granted = keys::AdPlayed(penIndex);
    // A repeated grant must not override a choice the player has made since the first one.
    if (granted.Get() != 0) return;
    granted.Set(1);
    keys::SelectedPenIndex.Set(penIndex);
}

}  // namespace cb
