#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/LineMesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/paint/PaintIndication.h"
#include "tests/paint/PaintFlowFixture.h"

using namespace cb;
using namespace cb::testing::paintflow;

namespace {

float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// The hint at the top of its breath (40 % of its ink) over an area that looks like `look`.
Color AtFullBreath(Color look) {
    Color ink = PaintIndication::InkOver(look);
    const float a = 0.4f;
    return {look.r + (ink.r - look.r) * a, look.g + (ink.g - look.g) * a, look.b + (ink.b - look.b) * a, 1};
}

// Whatever the area looks like (white paper, lemon yellow, navy, black, ...), the breathing hint
// changes its lightness by a step a player sees.
TEST(PaintHint, ShowsOverAnyColour) {
    for (int r = 0; r <= 4; ++r)
        for (int g = 0; g <= 4; ++g)
            for (int b = 0; b <= 4; ++b) {
                Color look{r / 4.0f, g / 4.0f, b / 4.0f, 1};
                EXPECT_GE(std::fabs(Luma(AtFullBreath(look)) - Luma(look)), 0.1f)
                    << look.r << " " << look.g << " " << look.b;
            }
}

class PaintHintFlow : public PaintFlowFixture {};

// The first area's hint on an unpainted (white) area: dark ink, breathing from 10 % to 40 % in
// 0.75 s and back.
TEST_F(PaintHintFlow, BreathesInADarkInkOverAnUnpaintedArea) {
    Write("Materials/Mat 7.mat", R"({"name": "Mat 7", "properties": {"_Color": [1, 1, 1, 0.1]}})");
    Play({TestPictureArea{}, TestPictureArea{}});
    FinishOutline();
    area(0)->SetActiveIndicator(true);  // as the outline drawer does when painting starts
    Step();
    ASSERT_TRUE(HintShown(0));
    auto* r = area(0)->Indication->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->enabled());
    const Color ink = PaintIndication::kInkOnLight;
    EXPECT_NEAR(r->color.r, ink.r, 1e-3f);
    EXPECT_NEAR(r->color.b, ink.b, 1e-3f);
    EXPECT_NEAR(r->color.a, 0.1f, 0.02f);
    Wait(0.75f);
    EXPECT_NEAR(r->color.a, 0.4f, 0.02f);
    Wait(0.75f);
    EXPECT_NEAR(r->color.a, 0.1f, 0.02f);
}

}  // namespace

namespace {

// A spot of an area's colour (scenery revealed by the area) waits until its area is painted (the
// first area's closing call also comes when painting opens it), and lies under the lines.
TEST_F(PaintHintFlow, AColourSpotShowsOnceItsAreaIsPaintedAndUnderTheLines) {
    std::string pic = PictureWith({TestPictureArea{}, TestPictureArea{}});
    pic += "scenery Spot\ncolor #fcea2b\nreveal area 0\nvertices 3\n0 0  0.2 0  0 0.2\ntriangles 1\n0 1 2\nend\n";
    Write("Categories/0/0.pic", pic);
    Run("Gameplay", 5);
    world->AddSystem(&events);
    GameObject* spot = world->Find("Test/Spot");
    ASSERT_NE(spot, nullptr);
    FinishOutlineAndWaitForUndo();
    Pick(kRed);
    Step();
    EXPECT_FALSE(spot->activeSelf()) << "the first area is open, not painted";
    Cover();
    Step(2);
    ASSERT_TRUE(DoneShowing());
    ui()->CompletePaint();
    Wait(1);  // the next area becomes current: the first one is closed
    EXPECT_TRUE(spot->activeSelf());
    auto* line = world->Find("Test/OutlineDrawer/Segment 0");
    const int lineOrder = line && line->GetComponent<LineMesh>() ? line->GetComponent<LineMesh>()->sortingOrder : 10;
    EXPECT_LT(spot->GetComponent<MeshRenderer>()->sortingOrder, lineOrder);
    EXPECT_GT(spot->GetComponent<MeshRenderer>()->sortingOrder,
              area(0)->gameObject()->GetComponent<MeshRenderer>()->sortingOrder);
}

}  // namespace
