#pragma once
// The pen panel: keeps its marks and the pen shown in play in step with the stored choice
// ("SelectedPenIndex"). Opening the panel marks the chosen pen; a tap chooses another; a pen
// granted by the progress bar becomes the choice once ("AdPlayed_{0}" remembers the grant).
// Every pen of the list is open to the player.
//
// Each pen button carries, by child index, 1 its selected frame and 2 its selected mark, shown
// on the chosen pen's button only.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/pens/Pen.h"

namespace cb {

class PenManager : public Component {
public:
    std::vector<Ref<Pen>> pens;               // the panel's pen buttons, in pen-index order
    std::vector<Ref<GameObject>> penObjects;  // the pens in play, same order

    void OnEnable() override;

    // Pen button i calls OnClick(i).
    void OnClick(int penIndex);
    // A pen granted by the progress bar; the panel and the pen in play show it when next enabled.
    void OnPenChange(int penIndex);

private:
    GameObject* Frame(int penIndex) const;
    GameObject* Mark(int penIndex) const;
};

}  // namespace cb
