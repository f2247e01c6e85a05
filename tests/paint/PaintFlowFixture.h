#pragma once
// The play scene with a picture of our own, stepped at 1/60 s, and the pointer routed to the UI
// as the platform does it. The outline is finished by what the outline drawer does at its end
// (start painting, open the palette), so the colouring can be driven on its own.
#include <cmath>
#include <string>
#include <vector>

#include "engine/paint/ColorCounter.h"
#include "engine/paint/ColorReference.h"
#include "engine/paint/PaintFill.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/platform/Screen.h"
#include "engine/render/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/flow/Character.h"
#include "game/fx/Vibration.h"
#include "game/input/SwipePad.h"
#include "game/paint/CalculatorHit.h"
#include "game/paint/ColorPercentage.h"
#include "game/paint/MeshCollider.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/ui/UIManager.h"
#include "tests/flow/FlowFixture.h"
#include "tests/paint/PaintTestDevice.h"

namespace cb::testing::paintflow {

// Colours of the test pictures.
inline const Color kRed{234 / 255.0f, 90 / 255.0f, 71 / 255.0f, 1};
inline const Color kGreen{92 / 255.0f, 158 / 255.0f, 49 / 255.0f, 1};
inline const Color kBlue{97 / 255.0f, 178 / 255.0f, 228 / 255.0f, 1};

// One area of a test picture as PictureWith writes it into the template: its correct colour,
// its done threshold, whether it is a free square, its mesh and its middle point.
struct TestPictureArea {
    std::string correct = "#ea5a47";
    float maxRatio = 0.7f;
    bool freeSquare = false;
    std::string mesh = "vertices 4\n0 0  1 0  1 1  0 1\ntriangles 2\n0 1 2  0 2 3\n";
    std::string mid = "0.5 0.5";
};

// A main-sequence picture with one outline segment and the given areas, each offering red,
// green and blue.
inline std::string PictureWith(const std::vector<TestPictureArea>& areas) {
    std::string s = "colorbook-picture 1\nname Test\ncharacter\nend\npainter\nchangeCamera 0\nchangeCamPos 0\nend\n";
    for (size_t i = 0; i < areas.size(); ++i) {
        const TestPictureArea& a = areas[i];
        s += "area Area " + std::to_string(i) + "\ncorrect " + a.correct + "\ncolors #5c9e31 #ea5a47 #61b2e4\n";
        s += "maxRatio " + std::to_string(a.maxRatio) + "\nMidPoint " + a.mid + "\n";
        if (a.freeSquare) s += "makeFreeSquare 1\n";
        s += a.mesh + "end\n";
    }
    s += "segment Segment 0\npoints 2\n0 0  1 0\nend\n";
    return s;
}

struct CountingVibration : IVibration {
    std::vector<long> buzzes;
    void Init() override {}
    void Vibrate(long ms) override { buzzes.push_back(ms); }
    void Vibrate(const std::vector<long>&, int) override {}
    int AndroidVersion() const override { return 0; }
};

class PaintFlowFixture : public FlowFixture {
protected:
    EventSystem events;
    ScopedDevice device;  // 2000 MHz, not Android: 512 x 512 paint textures
    CountingVibration vibration;

    void SetUp() override {
        FlowFixture::SetUp();
        Screen::Set(540, 960, 160);
        SwipePad::Pressed = false;
        SwipePad::Pressing = false;
        SwipePad::Output = {0, 0};
        Vibration::SetService(&vibration);
    }
    void TearDown() override {
        if (world) world->RemoveSystem(&events);
        FlowFixture::TearDown();
        Vibration::SetService(nullptr);
        SwipePad::Pressed = false;
        SwipePad::Output = {0, 0};
    }

    void Play(const std::vector<TestPictureArea>& areas) {
        Write("Categories/0/0.pic", PictureWith(areas));
        Run("Gameplay", 5);
        world->AddSystem(&events);
        ASSERT_NE(lm(), nullptr);
        ASSERT_NE(lm()->currentCharacter.get(), nullptr);
        ASSERT_NE(ui(), nullptr);
    }
    void Wait(float seconds) { Step(int(std::lround(seconds * 60))); }

    UIManager* ui() const { return UIManager::Instance; }
    PaintColors* painter() const { return lm()->paintColors.get(); }
    PaintArea* area(int i) const { return painter()->PaintAreas[size_t(i)].get(); }
    PenControl* pen() const { return lm()->PenController.get(); }

    // What the outline drawer does after its last segment; the palette shows 1.5 s later and
    // undo opens 1.2 s after that.
    void FinishOutline() {
        lm()->currentCharacter->StartPainting();
        ui()->OpenColorsPallet(false, 0.5f, 1);
    }
    void FinishOutlineAndWaitForUndo() {
        FinishOutline();
        Wait(2.8f);
    }
    bool PaletteShowing() const { return ui()->ColorsPallet->activeSelf(); }
    bool DoneShowing() const { return ui()->CompleteBtn->gameObject()->activeSelf(); }

    // The palette button offering a colour, -1 when none does.
    int ButtonWith(Color c) const {
        for (size_t i = 0; i < ui()->ColorBtns.size(); ++i)
            if (UIManager::ImageOf(ui()->ColorBtns[i].get())->color == c) return int(i);
        return -1;
    }
    void Pick(Color c) {
        int b = ButtonWith(c);
        ASSERT_GE(b, 0) << "no button offers the colour";
        ui()->SelectColor(b);
    }
    // Paints the whole current area in the picked colour, as a long rub would.
    void Cover() {
        PaintArea* a = painter()->SelectedArea();
        a->paintFill->color = ui()->selectedColor;
        ASSERT_TRUE(a->paintFill->Apply()) << "the current area's switch is on";
    }
    // Share of an area's covered texels that have exactly this colour.
    float Share(int i, Color c) {
        PaintableTexture* t = area(i)->paintableMeshTexture.get();
        const auto& cov = t->coverage();
        uint32_t want = PackColor(c);
        int n = 0, total = 0;
        for (size_t k = 0; k < cov.size(); ++k)
            if (cov[k]) {
                ++total;
                n += t->texture()->pixels[k] == want;
            }
        return total ? float(n) / float(total) : 0;
    }
    bool SwitchOn(int i) const { return area(i)->paintable->isOn(); }
    bool HintShown(int i) const { return area(i)->Indication->activeSelf(); }
};

}  // namespace cb::testing::paintflow
