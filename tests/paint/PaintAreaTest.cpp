/*
 * Covers how a paint area adapts to its surroundings: the texture side chosen for the processor,
 * the camera frame for the screen's shape, and what happens when the area is enabled or the camera
 * moves to it. The first two are plain calculations; the rest play a small picture and call
 * FinishOutline, where painting starts, before looking at the areas.
 */
#include <gtest/gtest.h>

#include "game/paint/PaintArea.h"
#include "game/services/device/DeviceProfile.h"
#include "tests/paint/PaintFlowFixture.h"

using namespace cb;
using namespace cb::testing;
using namespace cb::testing::paintflow;

namespace {

// From 2500 MHz the side doubles: 128 to 256 for the two low classes, 512 to 1024 for the others,
// an unknown processor included. minSize is a floor, so 200 lifts 128 to 200 while 64 changes
// nothing.
TEST(PaintAreaTextureSize, ByProcessorClassAndFrequency) {
    struct Case {
        ProcessorType type;
        int mhz, minSize, side;
    } cases[] = {
        {ProcessorType::SnapdragonLow, 2500, 0, 256},  // exactly 2500 counts as high
        {ProcessorType::SnapdragonLow, 2499, 0, 128},   {ProcessorType::SnapdragonLow, 2499, 200, 200},
        {ProcessorType::MediaTek, 3000, 64, 256},       {ProcessorType::MediaTek, 1800, 0, 128},
        {ProcessorType::Unknown, 2000, 0, 512},         {ProcessorType::Unknown, 2500, 0, 1024},
        {ProcessorType::SnapdragonHigh, 2499, 64, 512},  // minSize is only for the low classes
        {ProcessorType::Exynos, 2800, 0, 1024},         {ProcessorType::Kirin, 1000, 0, 512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaintArea::TextureSideFor(c.type, c.mhz, c.minSize), c.side) << ToString(c.type) << " " << c.mhz;
}

TEST(PaintAreaFraming, WideAreasFrameByWidthOnTheScreensShape) {
    // The screen is 1080 / 1920 = 0.5625 as wide as it is tall, so a width of 2 needs a frame 3.56
    // high to fit.
    EXPECT_NEAR(PaintArea::FrameSizeFor(2, 1, 1080, 1920), 2 / 0.5625f, 1e-4f);
    EXPECT_FLOAT_EQ(PaintArea::FrameSizeFor(1, 2, 1080, 1920), 2);
    EXPECT_FLOAT_EQ(PaintArea::FrameSizeFor(1.5f, 1.5f, 1080, 1920), 1.5f) << "square: by height";
}

class PaintAreaFlow : public PaintFlowFixture {};

TEST_F(PaintAreaFlow, StartSizesTheTextureFromTheDevice) {
    device.device->android = true;
    device.device->board = "trinket";  // SnapdragonLow
    // One below the 2500 limit; the fixture's own device would give 512, so 128 shows that the
    // board name was used.
    device.device->mhz = 2499;
    Write("Particles/CompletionParticle.particle",
          R"({"count": 4, "lifetime": [0.5, 0.6], "speed": [1, 2], "size": [0.2, 0]})");
    Play({TestPictureArea{}});
    FinishOutline();
    Step(2);
    PaintableTexture* t = area(0)->paintableMeshTexture.get();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 128);
    EXPECT_EQ(t->height, 128);
    EXPECT_EQ(area(0)->systemFrequency(), 2499);
    EXPECT_NE(area(0)->particle, nullptr) << "the completion particle template";
}

TEST_F(PaintAreaFlow, EnablingWiresTheCounterAndFiresOnObjEnableEveryTime) {
    Play({TestPictureArea{}, TestPictureArea{}});
    int fired = 0;
    // Added before painting starts, or the first enabling would go uncounted.
    area(1)->OnObjEnable.push_back([&] { ++fired; });
    FinishOutline();
    Step();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(area(1)->Collider->sharedMesh, area(1)->mesh());
    EXPECT_NE(area(1)->paintColorCounter.get(), nullptr);
    area(1)->gameObject()->SetActive(false);
    area(1)->gameObject()->SetActive(true);
    EXPECT_EQ(fired, 2);
}

TEST_F(PaintAreaFlow, SetPosMovesTheCameraToZMinusOne) {
    Play({TestPictureArea{}});
    PaintArea* a = area(0);
    a->changeCamPos = true;
    a->camPos = {1, 2, 5};
    a->changeCamera = true;
    a->orthographicSize = 3;
    a->SetPos(0.6f);
    // 0.7 s is 42 frames, six more than the 0.6 s move takes. The z of 5 in camPos must not reach
    // the camera.
    Wait(0.7f);
    EXPECT_EQ(lm()->mainCamera->gameObject()->position(), Vec3(1, 2, -1));
    EXPECT_FLOAT_EQ(lm()->penCamera->orthographicSize, 3);
    EXPECT_FLOAT_EQ(lm()->particleCamera->orthographicSize, 3);
}

}  // namespace
