#include <gtest/gtest.h>

#include "engine/paint/PaintDab.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/CoverageRing.h"
#include "tests/paint/PaintFlowFixture.h"

using namespace cb;
using namespace cb::testing::paintflow;

namespace {

class CoverageRingFlow : public PaintFlowFixture {
protected:
    CoverageRing* ring() const {
        GameObject* g = world->Find("Canvas/CoverageRing");
        return g ? g->GetComponent<CoverageRing>() : nullptr;
    }
    // Paint in the picked colour over a disc of the current area (world units).
    void Dab(Vec3 at, float radius) {
        PaintableTexture* t = painter()->SelectedArea()->paintableMeshTexture.get();
        DabProfile profile;
        profile.Build(1, 1);
        DabInk ink;
        ink.color = PackColor(ui()->selectedColor);
        t->PaintDabAt(at, radius, profile, ink);
        Step();
    }
};

// The ring shows while an area is rubbed and fills with the share of the done threshold reached;
// it is away while the palette shows and gives way to the done button.
TEST_F(CoverageRingFlow, FillsTowardsTheThresholdWhileRubbingAndGivesWayToDone) {
    Play({TestPictureArea{}});  // a unit square, threshold 0.7
    ASSERT_NE(ring(), nullptr);
    FinishOutlineAndWaitForUndo();
    ASSERT_TRUE(PaletteShowing());
    EXPECT_FALSE(CoverageRing::Read().painting);
    EXPECT_EQ(ring()->visibility(), 0);

    Pick(kRed);
    Wait(1);  // the pen glides to the area
    ASSERT_TRUE(CoverageRing::Read().painting);
    EXPECT_FLOAT_EQ(ring()->visibility(), 1);
    EXPECT_FLOAT_EQ(ring()->shownProgress(), 0);

    Dab({0, 0.5f, 0}, 0.5f);  // about two fifths of the square
    const float share = ui()->percentageCalculator->Ratio();
    ASSERT_GT(share, 0.2f);
    ASSERT_LT(share, 0.6f);
    EXPECT_FALSE(DoneShowing());
    EXPECT_NEAR(CoverageRing::Read().progress, share / 0.7f, 1e-5f);
    Wait(1);
    EXPECT_NEAR(ring()->shownProgress(), share / 0.7f, 0.01f) << "the drawn ring catches up";

    Cover();
    Step(2);
    ASSERT_TRUE(DoneShowing());
    EXPECT_FALSE(CoverageRing::Read().painting);
    Wait(0.3f);
    EXPECT_EQ(ring()->visibility(), 0) << "DONE takes the ring's place";
}

// Rubbing over the ring still reaches the swipe pad under it.
TEST_F(CoverageRingFlow, TakesNoTouches) {
    Play({TestPictureArea{}});
    Rect r = ring()->gameObject()->GetComponent<RectTransform>()->ScreenRect();
    auto& p = world->input.pointer;
    p = {};
    p.down = p.held = true;
    p.touchCount = 1;
    p.position = {r.x + r.w / 2, r.y + r.h / 2};
    Step();
    EXPECT_TRUE(SwipePad::Pressed);
}

}  // namespace
