#pragma once
// The "LEVEL n" label. It always shows the stored level, whatever number the change
// notification carries, and never shows level 0.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace cb {

class LevelNumber : public Component {
public:
    Ref<Text> levelText;

    void OnEnable() override;
    void OnDisable() override;
    void ChangeText(int levelIndex);
};

}  // namespace cb
