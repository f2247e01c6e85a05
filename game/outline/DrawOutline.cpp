#include "game/outline/DrawOutline.h"

#include "game/flow/LevelManager.h"

namespace cb {

void DrawOutline::Initilize() {
    for (auto& path : Outlines)
        if (path) path->SetActiveDots(false);
    if (index >= 0 && index < int(Outlines.size()) && Outlines[index]) {
        SelectedPath = Outlines[index];
        SelectedPath->gameObject()->SetActive(true);
        SelectedPath->SetActiveDots(true);
    }
    if (LevelManager::Instance) Controller = LevelManager::Instance->PenController;
}

}  // namespace cb
