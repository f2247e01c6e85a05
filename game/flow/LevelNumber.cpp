/*
 * Shows the stored level in a text, once on enabling and again on each change notification until
 * it is disabled.
 */
#include "game/flow/LevelNumber.h"

#include <string>

#include "game/flow/LevelTextDelegates.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

void LevelNumber::OnEnable() {
    ChangeText(keys::SetLevelNum.Get());
    LevelTextDelegates::changeLevelText.Add(this, [this](int n) { ChangeText(n); });
}

void LevelNumber::OnDisable() { LevelTextDelegates::changeLevelText.Remove(this); }

void LevelNumber::ChangeText(int) {
    int level = keys::SetLevelNum.Get();
    if (level == 0) level = 1;
    if (levelText) levelText->text = "LEVEL " + std::to_string(level);
    // Writing back turns a stored 0 into 1, so later readers of the key get the number shown here.
    keys::SetLevelNum.Set(level);
}

}  // namespace cb
