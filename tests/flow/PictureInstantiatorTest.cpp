/*
 * Builds game objects from parsed picture text and checks the tree that results, then how it moves
 * from outlining to painting. A test parses sample text, may change the template in memory, and
 * places it in the world the test fixture owns. Order of children and the first active states are
 * checked closely, because parts are reached by index and are switched on later by the flow. The
 * painting tests step the world by hand, as painting begins at a frame's end and its textures are
 * prepared over many frames.
 */
#include <gtest/gtest.h>

#include "content/format/PictureIO.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/paint/PaintGeometry.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/flow/Character.h"
#include "game/flow/OtherObjects.h"
#include "game/flow/VisibilityChecker.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/PaintAreaPreparer.h"
#include "game/paint/PaintColors.h"
#include "game/services/device/DeviceInfo.h"
#include "game/services/device/DeviceProfile.h"
#include "scenes/PictureInstantiator.h"
#include "tests/flow/FlowFixture.h"

using namespace cb;

namespace {

// Uses a check that does not stop the test, since the stopping kind cannot be used in a function
// that returns a value. After a parse error the caller still gets the template, as far as it was
// filled.
PictureTemplate Parse(const std::string& text) {
    PictureTemplate pic;
    PictureError err;
    EXPECT_TRUE(ParsePicture(text, pic, err)) << err.ToString();
    return pic;
}

// The world has to be made current before anything is placed, because the call that instantiates a
// prefab is not told which world to use.
struct PictureInstantiatorTest : ::testing::Test {
    World world;
    void SetUp() override { world.MakeCurrent(); }
    GameObject* Place(const PictureTemplate& pic) {
        // The prefab refers to the caller's template without owning it. That holds because it is
        // used up before this method returns.
        Prefab prefab{"test", [&pic](World& w, GameObject* parent) { return BuildPicture(w, pic, parent); }};
        return Instantiate(prefab);
    }
};

}  // namespace

TEST_F(PictureInstantiatorTest, MainPictureHasTheTreeThePlaySceneExpects) {
    PictureTemplate pic = Parse(cb::testing::MainPicture("Apple"));
    GameObject* root = Place(pic);
    auto* ch = root->GetComponent<Character>();
    ASSERT_NE(ch, nullptr);
    EXPECT_FALSE(ch->GalleryCharacter);

    // Child 0: the area painter, inactive until painting starts, with the areas in order.
    GameObject* painterObj = root->GetChild(0);
    auto* painter = painterObj->GetComponent<PaintColors>();
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(ch->paintAreas.get(), painter);
    EXPECT_FALSE(painterObj->activeSelf());
    ASSERT_EQ(painter->PaintAreas.size(), 2u);
    EXPECT_EQ(painter->correctColors, (std::vector<Color>{{234 / 255.f, 90 / 255.f, 71 / 255.f, 1},
                                                          {97 / 255.f, 178 / 255.f, 228 / 255.f, 1}}));
    PaintArea* area = painter->PaintAreas[0].get();
    EXPECT_EQ(area->colors.size(), 3u);
    EXPECT_FLOAT_EQ(area->maxRatio, 0.7f);
    EXPECT_EQ(area->MidPoint->position(), Vec3(0.5f, 0.4f, 0));
    auto* areaMesh = area->gameObject()->GetComponent<MeshRenderer>();
    ASSERT_NE(areaMesh, nullptr);
    EXPECT_EQ(areaMesh->mesh->triangleCount(), 2);
    EXPECT_EQ(areaMesh->mesh->uv[2], Vec2(1, 1)) << "uv spans the area's bounding rectangle";
    // -1 means that no area has been started; painting moves it to the first one.
    EXPECT_EQ(painter->index, -1);

    // The outline drawer: activated on placement (the picture starts its outline phase); its
    // segments stay inactive, the first one at sibling index 0.
    ASSERT_TRUE(ch->outlines);
    EXPECT_TRUE(ch->outlines->gameObject()->activeSelf());
    ASSERT_EQ(ch->outlines->Outlines.size(), 2u);
    OutlinePath* first = ch->outlines->Outlines[0].get();
    EXPECT_EQ(first->gameObject()->GetSiblingIndex(), 0);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    ASSERT_TRUE(first->sComputer);
    EXPECT_TRUE(first->sComputer->closed());
    EXPECT_EQ(first->sComputer->PointCount(), 3);
    ASSERT_TRUE(first->splineMesh);
    EXPECT_FLOAT_EQ(first->splineMesh->width, 0.15f);
    EXPECT_EQ(first->splineMesh->clipTo, 0) << "nothing of a segment shows before it is traced";
    EXPECT_EQ(first->gameObject()->childCount(), 1) << "a segment without a stray line has one child";

    EXPECT_TRUE(ch->_visibilityCheckers);
    EXPECT_EQ(ch->_visibilityCheckers->gameObject()->position(), Vec3(0, 5.1f, 0));

    // Scenery: inactive until its segment completes; "start" pieces show at once.
    GameObject* eye = root->Find("Eye");
    GameObject* dot = root->Find("Dot");
    ASSERT_NE(eye, nullptr);
    ASSERT_NE(dot, nullptr);
    EXPECT_NE(eye->GetComponent<OtherObjects>(), nullptr);
    EXPECT_FALSE(eye->activeSelf());
    EXPECT_TRUE(dot->activeSelf());
    // Calls the segment's completion handlers directly, in place of tracing the line, to reveal
    // the scenery tied to the first segment.
    for (auto& f : first->onComplete) f();
    EXPECT_TRUE(eye->activeSelf());
    // The sample text has no eraser block, so the reference stays empty.
    EXPECT_FALSE(ch->Ereaser);
}

TEST_F(PictureInstantiatorTest, EraserSegmentsCarryTheirStrayLine) {
    PictureTemplate pic = Parse(cb::testing::MainPicture("Pear"));
    // The eraser is added to the parsed template, so the sample text can stay the same for the
    // other tests.
    pic.character.isEreaserWork = true;
    pic.ereaser.present = true;
    pic.ereaser.position = {3, -4, 0};
    // Only the second segment gets a stray line; the first stays as the example without one.
    pic.segments[1].hasStray = true;
    pic.segments[1].stray.points = {{0, 0}, {0.5f, 0.5f}};
    pic.segments[1].stray.target = {0.2f, 0.3f, 0};
    pic.segments[1].stray.penEnd = {0.5f, 0.5f, 0};
    GameObject* root = Place(pic);
    auto* ch = root->GetComponent<Character>();
    GameObject* seg = ch->outlines->Outlines[1]->gameObject();
    // The stray line adds a second child to the segment. Within it the order is fixed: child 1
    // stands at the target, here (0.2, 0.3), and child 2 at the pen's end, here (0.5, 0.5).
    ASSERT_EQ(seg->childCount(), 2);
    GameObject* extra = seg->GetChild(1);
    ASSERT_EQ(extra->childCount(), 3);
    EXPECT_EQ(extra->GetChild(1)->position(), Vec3(0.2f, 0.3f, 0));
    EXPECT_EQ(extra->GetChild(2)->position(), Vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(ch->outlines->Outlines[0]->gameObject()->childCount(), 1);
    ASSERT_TRUE(ch->Ereaser);
    // The eraser is built along with the picture but stays hidden until the flow calls for it.
    EXPECT_FALSE(ch->Ereaser->activeSelf());
    EXPECT_EQ(ch->Ereaser->position(), Vec3(3, -4, 0));
}

TEST_F(PictureInstantiatorTest, GalleryPictureStartsPaintingAtTheEndOfItsFirstFrame) {
    PictureTemplate pic = Parse(cb::testing::GalleryPicture(3, true));
    GameObject* root = Place(pic);
    auto* ch = root->GetComponent<Character>();
    EXPECT_TRUE(ch->GalleryCharacter);
    EXPECT_TRUE(ch->canScaleInGallery);
    EXPECT_FALSE(ch->outlines);
    // Placing the picture turns multi-touch off at once, before any frame has run.
    EXPECT_FALSE(world.input.multiTouchEnabled);
    // Right after placement the painter is still off; it takes the step below to switch it on.
    EXPECT_FALSE(ch->paintAreas->gameObject()->activeSelf());
    world.Step(1.0f / 60);
    EXPECT_TRUE(ch->paintAreas->gameObject()->activeSelf());
    EXPECT_TRUE(ch->paintAreas->SelectedArea()->Indication->activeSelf());
}

// While the outline is traced the areas' paint textures are made ahead; painting starts with
// the textures it would have made itself (size by device, clear paper, the mesh's coverage),
// however far that got.
TEST_F(PictureInstantiatorTest, PaintTexturesAreMadeAheadOfPaintingAsPaintingWouldMakeThem) {
    PictureTemplate pic = Parse(cb::testing::MainPicture("Apple"));
    // Three moments to start painting: before any texture work, partway through it, and after it
    // has finished.
    for (int framesBefore : {0, 4, 120}) {
        GameObject* root = Place(pic);
        auto* ch = root->GetComponent<Character>();
        auto* preparer = root->GetComponent<PaintAreaPreparer>();
        ASSERT_NE(preparer, nullptr);
        for (int f = 0; f < framesBefore; ++f) world.Step(1.0f / 60);
        EXPECT_EQ(preparer->done(), framesBefore == 120) << framesBefore;
        // Started early, painting cannot wait for the rest of the preparation: one frame later it
        // must be complete whatever was still open.
        ch->StartPainting();
        world.Step(1.0f / 60);
        EXPECT_TRUE(preparer->done());
        // The size depends on the device running the test, so it is asked for and not written down
        // as a number.
        const int side = PaintArea::TextureSideFor(DeviceProfile::GetProcessorType(),
                                                   DeviceInfo::Current().processorFrequencyMhz(), 0);
        for (auto& area : ch->paintAreas->PaintAreas) {
            auto* tex = area->gameObject()->GetComponent<PaintableTexture>();
            ASSERT_EQ(tex->texture()->width, side) << framesBefore;
            ASSERT_EQ(tex->texture()->height, side) << framesBefore;
            // Stops at the first wrong pixel, which spares the log one message for each pixel of a
            // large texture.
            for (uint32_t p : tex->texture()->pixels) ASSERT_EQ(p, PackColor(Color::White())) << framesBefore;
            EXPECT_TRUE(tex->coverage() == RasterizeCoverage(*area->mesh(), tex->uvMap(), side, side)) << framesBefore;
            EXPECT_FALSE(tex->anyPainted());
        }
        // Destroying takes effect with a step, so one is run before the next round places its
        // picture.
        world.Destroy(root);
        world.Step(1.0f / 60);
    }
}

TEST_F(PictureInstantiatorTest, LoaderFindsTemplatesByResourcePath) {
    // The process id in the name keeps test processes that run side by side out of each other's
    // files.
    auto dir = std::filesystem::temp_directory_path() / ("cb_flow_loader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Categories/0");
    // The stream is a temporary, so the file is written out and closed by the end of this
    // statement, before it is loaded.
    std::ofstream(dir / "Categories/0/4.pic") << cb::testing::MainPicture("Four");
    Resources::SetRoot(dir.string());
    RegisterPictureLoader();
    auto prefab = Resources::Load<Prefab>("Categories/0/4");
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(Instantiate(*prefab)->name, "Four");
    // A missing file gives a null prefab, which the caller has to check before placing it.
    EXPECT_EQ(Resources::Load<Prefab>("Categories/0/5"), nullptr);
    // The cache is emptied along with the directory, so that no later test is handed a template
    // from it.
    Resources::ClearCache();
    std::filesystem::remove_all(dir);
}
