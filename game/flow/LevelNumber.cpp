#include "game/flow/LevelNumber.h"

#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/LevelTextDelegates.h"

namespace cb {

void LevelNumber::OnEnable() {
    ChangeText(PlayerPrefs::GetInt("SET_LEVEL_NUM"));
    LevelTextDelegates::changeLevelText.Add(this, [this](int n) { ChangeText(n); });
}

void LevelNumber::OnDisable() { LevelTextDelegates::changeLevelText.Remove(this); }

void LevelNumber::ChangeText(int) {
    int level = PlayerPrefs::GetInt("SET_LEVEL_NUM");
    if (level == 0) level = 1;
    if (levelText) levelText->text = "LEVEL " + std::to_string(level);
    PlayerPrefs::SetInt("SET_LEVEL_NUM", level);
}

}  // namespace cb
