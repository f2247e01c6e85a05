#pragma once
// The gameplay screen's completion sequence, from the last area's done press (t = 0): 90 ms
// vibration and the pen hidden at 0; completion camera and end particles at 0.5 s; completion
// screen, its sound and events at 1.5 s; rating prompt (when due) at 2.0 s; accuracy bar 2.0 s
// to 3.0 s; swing of the finished picture 2.5 s to 6.1 s. A gallery picture reaches its screen at
// 0.5 s; a special picture shows its second offer instead; an eraser picture offers the eraser
// first. The screens and images are the screen's designer fields; its actions of the same names
// hand over to this.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace cb {

class SceneRenderer;
class UIManager;

class CompletionFlow {
public:
    explicit CompletionFlow(UIManager& screen) : s_(screen) {}

    void CompleteLastArea();
    void CompleteEndScreen();
    // The end screen after the realistic reveal (`sendSpecialEvent`) or its decline.
    void ShowEndScreen(bool sendSpecialEvent);
    void EreaseNoThanks();
    void HidePenAndDone();
    Routine RotateYoyo(Ref<GameObject> target);
    static Routine RotateZ(Ref<GameObject> target, float endZ, float duration);

private:
    void CompletionStep();
    void MakeResultsAhead(SceneRenderer& renderer);
    void SendGalleryCompleteEvents();

    UIManager& s_;
};

}  // namespace cb
