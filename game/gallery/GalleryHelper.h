#pragma once
// One tile of the gallery panel. It shows its picture's state from the stored settings each time
// the panel opens: finished (tick and the coloured image) or not (the uncoloured image with a
// progress bar and a percentage). A tap opens an unfinished picture in "GalleryCharacters" and
// offers a finished one for a retry.
//
// The tile's object name is its picture number n, which picks its sprites; `x` is the tile index
// of its stored keys ("GalleryCharacter_{x}_...") and of the picture it loads. Children by index:
// 0 the border image, 1 the tick, 2 the get button, 3 the lock; the progress group is the parent
// of FilledImage.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace cb {

class GalleryHelper : public Component {
public:
    Ref<GameObject> ClickBlock;  // covers the gallery once a picture starts loading
    Ref<Image> FilledImage;      // the progress bar
    Ref<Text> percentage;
    int x = 0;              // tile index
    int FireBaseValue = 0;  // analytics number
    Ref<Image> borderImage;
    Ref<GameObject> getButton;
    std::shared_ptr<Sprite> myImage;
    Ref<Image> myImageHolder;
    Ref<GameObject> LockObj;
    Ref<GameObject> Tick;

    void OnEnable() override;

    void SetValues();
    void SetImage();
    // The tile's button.
    void LoadGalleryCharacter();

    // The picture number from the object name; nothing when the name is not a decimal number.
    std::optional<int> PictureNumber() const;
    // p * 100 to the nearest whole number, halves to the even neighbour (0.125 gives 12).
    static int RoundedPercent(float p);

private:
    void SetSprite(const std::string& path);
};

}  // namespace cb
