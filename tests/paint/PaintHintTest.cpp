#include <gtest/gtest.h>

#include <cmath>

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
