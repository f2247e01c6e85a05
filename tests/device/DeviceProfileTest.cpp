/*
 * Checks how a device is classed by processor, screen and memory, and how scene objects are then
 * placed and scaled by that class. The pure functions are tested with tables of cases; the
 * components run in a stepped world against a fake device installed as the current one. That
 * installation is shared state, so it is reset after each test that makes it. Screen values must
 * be set before ResCheck is enabled, since that is when it works out the class.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/services/device/DeviceInfo.h"
#include "game/services/device/DeviceProfile.h"
#include "game/services/device/NewMultiResHelper.h"
#include "game/services/device/QualitySettings.h"
#include "game/services/device/ResCheck.h"

using namespace cb;

namespace {

// A device whose answers are plain fields, by default an Android phone of 1080x1920 at 400 dpi
// with empty hardware and board names. Tests may change a field after installing it, and the next
// query sees the new value.
struct FakeDevice : IDeviceInfo {
    bool android = true;
    std::string hw, board;
    int memory = 4096, mhz = 2000, cores = 8, w = 1080, h = 1920;
    float dpi = 400;
    bool isAndroid() const override { return android; }
    std::string hardwareName() const override { return hw; }
    std::string boardPlatform() const override { return board; }
    int systemMemoryMb() const override { return memory; }
    int processorFrequencyMhz() const override { return mhz; }
    int processorCount() const override { return cores; }
    int screenWidth() const override { return w; }
    int screenHeight() const override { return h; }
    float screenDpi() const override { return dpi; }
};

// Either name can decide the type. A Snapdragon board is ranked by the number in its name, so
// sdm660 is low and sdm721 high, while names from the lookup table rank by the model stored there.
// A Qualcomm name without a number counts as high.
TEST(ProcessorType, ClassifiesBoardAndHardwareNames) {
    struct Case {
        const char* hw;
        const char* board;
        ProcessorType want;
    } cases[] = {
        {"", "KONA", ProcessorType::SnapdragonHigh},    // table lookup is lower-cased
        {"", "trinket", ProcessorType::SnapdragonLow},  // 720: the top of the low range
        {"", "bengal", ProcessorType::SnapdragonLow},
        {"", "atoll", ProcessorType::SnapdragonHigh},  // 730
        {"", "msm", ProcessorType::SnapdragonHigh},    // model 0
        {"", "sdm660", ProcessorType::SnapdragonLow},
        {"", "sdm721", ProcessorType::SnapdragonHigh},
        {"", "msm8953", ProcessorType::SnapdragonHigh},
        {"", "sm6150", ProcessorType::SnapdragonHigh},
        {"", "msm1", ProcessorType::SnapdragonLow},
        {"qcom", "", ProcessorType::SnapdragonHigh},  // no number at all
        {"mt6765", "", ProcessorType::MediaTek},
        {"", "mt6833", ProcessorType::MediaTek},
        {"exynos9810", "", ProcessorType::Exynos},
        {"kirin970", "", ProcessorType::Kirin},
        {"", "SM8250", ProcessorType::Unknown},  // substring tests are case-sensitive
        {"unisoc", "ums512", ProcessorType::Unknown},
    };
    for (const Case& c : cases) {
        FakeDevice d;
        d.hw = c.hw;
        d.board = c.board;
        EXPECT_EQ(DeviceProfile::GetProcessorType(d), c.want) << "hw '" << c.hw << "' board '" << c.board << "'";
    }
    // The same board gives SnapdragonLow on Android, so Unknown here shows that the platform is
    // checked too.
    FakeDevice linux;
    linux.android = false;
    linux.board = "sdm660";
    EXPECT_EQ(DeviceProfile::GetProcessorType(linux), ProcessorType::Unknown);
}

// INT32_MAX stands for "no model found". As it is larger than any real model, a name without a
// usable number ranks as high, not low.
TEST(ProcessorType, ExtractsTheSnapdragonModel) {
    EXPECT_EQ(DeviceProfile::ExtractSnapdragonModel("sdm660"), 660);
    EXPECT_EQ(DeviceProfile::ExtractSnapdragonModel("msm8953"), 8953);
    EXPECT_EQ(DeviceProfile::ExtractSnapdragonModel("sm6150"), 6150);
    EXPECT_EQ(DeviceProfile::ExtractSnapdragonModel(""), INT32_MAX);
    EXPECT_EQ(DeviceProfile::ExtractSnapdragonModel("msmx"), INT32_MAX);
    EXPECT_EQ(DeviceProfile::ExtractSnapdragonModel("msmx_sdm450"), 450) << "falls through to the next keyword";
    EXPECT_EQ(DeviceProfile::ExtractSnapdragonModel("sdm99999999999"), INT32_MAX) << "overflow";
    // The largest number that fits equals the "not found" value, so the two cannot be told apart.
    EXPECT_EQ(DeviceProfile::ExtractSnapdragonModel("sdm2147483647"), INT32_MAX);
    // Reading stops at the first character that is not a digit.
    EXPECT_EQ(DeviceProfile::ExtractSnapdragonModel("sdm710abc"), 710);
}

// The ratio is the long side over the short one, rounded to two decimals before it is compared.
// Density matters for some shapes: 1536x2048 is a tab at 264 dpi but iphone6 at 200 and 160, while
// 1200x1920 is a tab at both 100 and 400.
TEST(ResType, ScreenClassesByShapeAndDensity) {
    struct Case {
        int w, h;
        float dpi;
        ResType want;
    } cases[] = {
        {1080, 1920, 400, ResType::iphone6}, {1080, 2340, 400, ResType::iphonex}, {1200, 1920, 100, ResType::tab},
        {1200, 1920, 400, ResType::tab},     {1536, 2048, 264, ResType::tab},     {1536, 2048, 160, ResType::iphone6},
        {1536, 2048, 200, ResType::iphone6}, {1080, 2160, 400, ResType::iphonex}, {540, 960, 160, ResType::iphone6},
        {1000, 1445, 300, ResType::iphone6},  // 1.445 rounds to 1.44 (ties to even): below 1.45
        {1000, 1455, 300, ResType::iphone6},  // 1.455 -> 1.46
        {1000, 1995, 300, ResType::iphonex},  // 1.995 -> 2.00
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceProfile::ScreenClass(c.w, c.h, c.dpi), c.want) << c.w << "x" << c.h << " @" << c.dpi;
    // 1920 / 1080 = 1.777… becomes 1.78, and 2340 / 1080 = 2.166… becomes 2.17.
    EXPECT_FLOAT_EQ(DeviceProfile::ScreenRatio(1080, 1920), 1.78f);
    EXPECT_FLOAT_EQ(DeviceProfile::ScreenRatio(1080, 2340), 2.17f);
}

// Both limits are strict: exactly 2048 MB is not greater than 2048, and exactly 3072 MB still gets
// level 0.
TEST(DeviceMemory, BoundariesOfTheMemoryClass) {
    FakeDevice d;
    d.memory = 2048;
    EXPECT_FALSE(DeviceMemory::isGreaterThanRequiredMemory(2048, d));
    d.memory = 2049;
    EXPECT_TRUE(DeviceMemory::isGreaterThanRequiredMemory(2048, d));
    EXPECT_EQ(DeviceMemory::QualityLevelFor(3072), 0);
    EXPECT_EQ(DeviceMemory::QualityLevelFor(3073), 1);
}

// A current world with the fake device installed. The fixture keeps its own pointer to the device,
// so a test can change the values that the code under test reads.
struct DeviceWorld : ::testing::Test {
    World world;
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    void SetUp() override {
        world.MakeCurrent();
        DeviceInfo::Install(device);
    }
    // The installed device outlives the world and would otherwise be seen by later tests.
    void TearDown() override { DeviceInfo::Reset(); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) world.Step(1.0f / 60);
    }
    // The ResCheck a scene starts with, and an object to place by it.
    GameObject* Scene(int w, int h, float dpi) {
        // The size goes in before ResCheck is added, because adding it enables it and fixes the
        // class at once.
        device->w = w;
        device->h = h;
        device->dpi = dpi;
        world.CreateObject("res")->AddComponent<ResCheck>();
        return world.CreateObject("placed");
    }
};

// Gives the static routine a component to run on.
struct Host : Component {
    Routine Run() { co_await DeviceMemory::AdjustForLowEndDevices(); }
};

TEST_F(DeviceWorld, QualityLevelIsSetOneSecondAfterEnabling) {
    for (auto [mb, level] : {std::pair{3072, 0}, std::pair{3073, 1}}) {
        device->memory = mb;
        // Starts from the opposite level, so that the routine's write shows for either memory
        // size.
        QualitySettings::SetQualityLevel(1 - level);
        auto* h = world.CreateObject("ads")->AddComponent<Host>();
        h->StartCoroutine(h->Run());
        // 30 frames are half a second; the 40 after them bring it to about 1.17 s, past the
        // one-second wait.
        Step(30);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 1 - level) << "not before a second";
        Step(40);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), level) << mb << " MB";
    }
}

TEST_F(DeviceWorld, ResCheckPublishesTheClassWhenEnabled) {
    GameObject* g = Scene(1536, 2048, 264);
    (void)g;
    ASSERT_NE(ResCheck::instance, nullptr);
    EXPECT_EQ(ResCheck::instance->resType, ResType::tab);
    // The new density alone changes nothing; the class follows when the object is switched off and
    // on.
    device->dpi = 160;
    ResCheck::instance->gameObject()->SetActive(false);
    ResCheck::instance->gameObject()->SetActive(true);
    EXPECT_EQ(ResCheck::instance->resType, ResType::iphone6) << "computed again at each enable";
    world.Destroy(ResCheck::instance->gameObject());
    // Destruction is given a frame to complete before the instance is expected to be cleared.
    Step();
    EXPECT_EQ(ResCheck::instance, nullptr);
}

TEST_F(DeviceWorld, MultiResHelperPicksTheValuesOfTheClass) {
    GameObject* g = Scene(1080, 2340, 400);  // iphonex
    g->localPosition = {1, 2, 3};
    g->localScale = {4, 5, 6};
    auto* m = g->AddComponent<NewMultiResHelper>();
    m->posX = 9;  // iphone6 values: ignored
    m->pos14X = 7;
    m->scale14Y = 0.5f;  // pos14Y and scale14X are 0: keep
    // The helper applies its values during a step, not when it is added, which leaves time to fill
    // in its fields first. Here x moves from 1 to 7 and y keeps its 2; scale x keeps its 4, y
    // becomes 0.5 and z is set to 1 whatever it was.
    Step();
    EXPECT_EQ(g->localPosition, (Vec3{7, 2, 3}));
    EXPECT_EQ(g->localScale, (Vec3{4, 0.5f, 1}));
}

// A zero means "leave this coordinate alone", yet scale z still goes from 6 to 1.
TEST_F(DeviceWorld, MultiResHelperWithAllZeroesOnlyFlattensScaleZ) {
    GameObject* g = Scene(1080, 1920, 400);
    g->localPosition = {1, 2, 3};
    g->localScale = {4, 5, 6};
    g->AddComponent<NewMultiResHelper>();
    Step();
    EXPECT_EQ(g->localPosition, (Vec3{1, 2, 3}));
    EXPECT_EQ(g->localScale, (Vec3{4, 5, 1}));
}

TEST_F(DeviceWorld, MultiResHelperMovesAUiElementByItsAnchoredPosition) {
    GameObject* g = Scene(1200, 1920, 100);  // tab
    auto* rt = g->AddComponent<RectTransform>();
    rt->anchoredPosition = {10, 20};
    auto* m = g->AddComponent<NewMultiResHelper>();
    // The tab class reads the fields with a T. The unset x keeps the anchored 10 while y goes from
    // 20 to -40, and the local position is not touched.
    m->posTY = -40;
    m->scaleTX = 2;
    Step();
    EXPECT_EQ(rt->anchoredPosition, (Vec2{10, -40}));
    EXPECT_EQ(g->localPosition, (Vec3{0, 0, 0}));
    EXPECT_EQ(g->localScale, (Vec3{2, 1, 1}));
}

// Unlike NewMultiResHelper, this component writes a stored zero as a real coordinate when the
// object has no RectTransform.
TEST_F(DeviceWorld, FixResolutionTakesZeroLiterallyOutsideTheUi) {
    GameObject* g = Scene(1080, 1920, 400);  // iphone6
    g->localPosition = {5, 6, 7};
    auto* f = g->AddComponent<FixResolutionIOS>();
    f->posY = 3;  // posX stays 0: the object goes to x = 0, and z to 0
    Step();
    EXPECT_EQ(g->localPosition, (Vec3{0, 3, 0}));
    EXPECT_EQ(g->localScale, (Vec3{1, 1, 1}));

    // Uses the class published by the ResCheck already in this world, so no second one is needed.
    GameObject* ui = world.CreateObject("ui");
    auto* rt = ui->AddComponent<RectTransform>();
    rt->anchoredPosition = {10, 20};
    ui->AddComponent<FixResolutionIOS>()->posY = 3;
    Step();
    EXPECT_EQ(rt->anchoredPosition, (Vec2{10, 3})) << "UI elements keep a coordinate stored as 0";
}

// On the iphonex class nothing is written: even z, which the iphone6 case sets to 0, keeps its 7.
TEST_F(DeviceWorld, FixResolutionLeavesTallPhonesAlone) {
    GameObject* g = Scene(1080, 2340, 400);
    g->localPosition = {5, 6, 7};
    g->localScale = {2, 2, 2};
    auto* f = g->AddComponent<FixResolutionIOS>();
    f->posX = 1;
    f->scaleX = 3;
    Step();
    EXPECT_EQ(g->localPosition, (Vec3{5, 6, 7}));
    EXPECT_EQ(g->localScale, (Vec3{2, 2, 2}));
}

// Runs without the fixture, so it has to call Reset itself. Fields left out of the overrides, such
// as the processor count, are answered by the real system.
TEST(DeviceInfo, OverridesReplaceOnlyWhatIsGivenAndMakeAPhone) {
    DeviceOverrides o;
    o.board = "sdm660";
    o.memoryMb = 2048;
    o.screenWidth = 1200;
    o.screenHeight = 1920;
    DeviceInfo::InstallOverrides(o);
    const IDeviceInfo& d = DeviceInfo::Current();
    EXPECT_TRUE(d.isAndroid());
    EXPECT_EQ(d.boardPlatform(), "sdm660");
    EXPECT_EQ(d.systemMemoryMb(), 2048);
    EXPECT_GE(d.processorCount(), 1) << "from the system";
    // Called without an argument, it asks the currently installed device.
    EXPECT_EQ(DeviceProfile::GetProcessorType(), ProcessorType::SnapdragonLow);
    // No density is given, but this size came out as a tab at both densities in the table of
    // screen classes.
    EXPECT_EQ(DeviceProfile::ScreenClass(d), ResType::tab);
    DeviceInfo::Reset();
    EXPECT_EQ(DeviceProfile::GetProcessorType(), ProcessorType::Unknown) << "this machine is not Android";
}

}  // namespace
