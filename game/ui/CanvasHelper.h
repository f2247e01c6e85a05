#pragma once
// The completion canvas of a main picture: the progress bar towards the next pen, 0.2 further
// for every finished picture (in 32-bit float steps, so five pictures reach exactly 1.0), the next
// button while the bar is short of full and the get-pen panel once it is full; it stores the bar
// and advances to the next main-sequence picture.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

class SceneRenderer;

class CanvasHelper : public Component {
public:
    Ref<GameObject> NewPenPanel;
    Ref<GameObject> completePanelNextBtn;   // carries a button
    Ref<GameObject> completePanelGetPanel;  // its first two children carry buttons
    Ref<Image> penImage;
    Ref<Image> penFillImage;
    std::vector<std::shared_ptr<Sprite>> characterImgs;   // the earnable pens; length = their number
    std::vector<std::shared_ptr<Sprite>> selectedImages;  // their fill sprites
    Ref<Text> penPercentageText;
    Ref<GameObject> title;
    Ref<GameObject> placeForColoredImage;
    Ref<Image> WhiteImage;
    float filledAmount = 0;

    void Start() override;     // screen-class scale
    void OnEnable() override;  // the bar and the buttons
    // The screen is coming: the pen bar's percentage line and the pen being earned, as OnEnable
    // will show them, made and read ahead.
    void MakeAhead(SceneRenderer& renderer) const;

    // Stores the bar, locks the buttons and commits a full bar through the gameplay screen.
    void SetPrefebs();
    // Advance and reload; x does not change anything.
    void LoadNextCharacter(int x);
    void LoadScene();
    // The get-pen panel's claim: a video, and its reward grants the pen and moves on.
    void GetPen();
    void UnlockOnReward();

    // The picture after `id` when the canvas advances: 0 to 74, then 0 again.
    static int NextPictureId(int id) { return id < kCanvasLastPictureId ? id + 1 : 0; }
    // The bar after one more finished picture, in 32-bit float arithmetic.
    static float NextFill(float lastFilled) { return lastFilled + 0.2f; }
    // "{0:0}%" of min(fill, 1) * 100.
    static std::string PercentText(float fill);
};

}  // namespace cb
