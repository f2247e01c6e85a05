#pragma once
// The play screen's pen button shows the pen the player draws with: the sprite of the stored
// "SelectedPenIndex", kept in step however the choice changes (the pen panel, a granted pen).
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"

namespace cb {

class PenButtonIcon : public Component {
public:
    Ref<Image> image;
    // One sprite per pen index; an index without a sprite leaves the button as it is.
    std::vector<std::shared_ptr<Sprite>> penSprites;

    void OnEnable() override;
    void LateUpdate() override;

private:
    void Show();
};

}  // namespace cb
