/*
 * Checks when the renderer turns text into textures: ahead of time for a hidden screen, and during
 * a scene load for what the first frame will show. A counting font backend takes the place of the
 * real one, so a count that rises means a line was made again and a steady count means the cached
 * one was reused. The fixture swaps the backend in for a test and puts the earlier one back
 * afterwards. The first test drives the renderer by hand; the second hands it to the world, which
 * calls it on load and on step.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/render/FontBackend.h"
#include "engine/ui/Text.h"
#include "tests/ui/UiTestUtil.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Lines of 10 pixels a character, 20 high; counts the lines it was asked to make.
struct CountingFonts : FontBackend {
    // Keyed by the whole line. Reading with [] adds a zero entry, so a line that must not have
    // been made is checked with count().
    std::map<std::string, int> made;
    int LineHeight(const std::string&, int) override { return 20; }
    int Ascent(const std::string&, int) override { return 16; }
    // Must agree with the width RenderLine gives its texture: "SHOWN" is 50 pixels in both.
    int MeasureWidth(const std::string&, int, const std::string& s) override { return 10 * int(s.size()); }
    std::shared_ptr<Texture2D> RenderLine(const std::string&, int, const std::string& s) override {
        ++made[s];
        return std::make_shared<Texture2D>(10 * int(s.size()), 20, 0xFFFFFFFFu);
    }
};

struct TextAhead : UiFixture {
    CountingFonts fonts;
    FontBackend* before = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        before = FontBackend::Current();
        FontBackend::SetCurrent(&fonts);
    }
    // Restored before the base teardown, because the global pointer would otherwise outlive the
    // fonts member.
    void TearDown() override {
        FontBackend::SetCurrent(before);
        UiFixture::TearDown();
    }
    // The 400 wide box holds the longest string used here, 100 pixels, on one line, so the key in
    // made is the full text.
    Text* Label(const std::string& name, GameObject* parent, const std::string& s) {
        auto* t = Ui(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40})->AddComponent<Text>();
        t->text = s;
        t->font = "test.ttf";
        return t;
    }
    // Draws without stepping the world, so frames pass for the renderer while no game time does.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) renderer.Draw(world, 540, 960);
    }
};

}  // namespace

TEST_F(TextAhead, LinesMadeAheadWaitUnusedUntilDrawnWhileOtherLinesGo) {
    Label("Shown", canvasObj, "SHOWN");
    GameObject* screen = Ui("Screen", canvasObj, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Label("Title", screen, "WELL DONE!");
    Label("Button", Ui("Panel", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10}), "NEXT");
    Text* gone = Label("Gone", screen, "GONE");
    screen->SetActive(false);

    renderer.MakeTextAhead(*screen);
    world.Destroy(gone->gameObject());
    world.Step(1.0f / 60);
    // The destroyed label still counts here; it drops out of the queue later, without being
    // rendered.
    EXPECT_EQ(renderer.textsAhead(), 3u);
    // One text after each frame that drew quickly: a busy machine may take a few more.
    for (int i = 0; i < 600 && renderer.textsAhead() > 0; ++i) Frames(1);
    EXPECT_EQ(renderer.textsAhead(), 0u);
    EXPECT_EQ(fonts.made["WELL DONE!"], 1);
    EXPECT_EQ(fonts.made["NEXT"], 1);
    EXPECT_EQ(fonts.made.count("GONE"), 0u);  // went before its turn

    // Long unused: the line that was drawn goes, the lines made ahead stay.
    canvasObj->GetChild(0)->SetActive(false);
    // 200 frames outlast the time an unused line is kept, which is what the second "SHOWN" below
    // proves.
    Frames(200);
    canvasObj->GetChild(0)->SetActive(true);
    screen->SetActive(true);
    Frames(1);
    EXPECT_EQ(fonts.made["SHOWN"], 2);
    EXPECT_EQ(fonts.made["WELL DONE!"], 1);
    EXPECT_EQ(fonts.made["NEXT"], 1);

    // Drawn once, a line made ahead goes like any other once unused.
    screen->SetActive(false);
    Frames(200);
    screen->SetActive(true);
    Frames(1);
    EXPECT_EQ(fonts.made["WELL DONE!"], 2);

    // Wanted ahead again while it is still there (the next picture's screen): kept again.
    screen->SetActive(false);
    renderer.MakeTextAhead(*screen);
    for (int i = 0; i < 600 && renderer.textsAhead() > 0; ++i) Frames(1);
    Frames(200);
    screen->SetActive(true);
    Frames(1);
    // Still 2: the second request neither rendered the cached line again nor let it go during the
    // 200 idle frames.
    EXPECT_EQ(fonts.made["WELL DONE!"], 2);
}

TEST_F(TextAhead, SceneLoadReadsWhatItsFirstFrameShowsBeforeThatFrame) {
    world.AddSystem(&renderer);
    auto art = std::make_shared<Texture2D>(8, 8, 0xFF3366CCu);
    world.RegisterScene("Card", [&](World& w) {
        GameObject* root = w.CreateObject("Canvas");
        root->AddComponent<Canvas>();
        canvasObj = root;
        Img("Art", root, {0, 200}, {100, 100})->sprite = Sprite::Create(art);
        Label("Title", root, "HELLO");
        // The chain climbs from the label to "Hidden" and switches that parent off, so "LATER" is
        // hidden through its ancestor.
        Label("Later", Ui("Hidden", root, {0, 0}, {1, 1}, {0, 0}, {0, 0}), "LATER")
            ->gameObject()
            ->parent()
            ->SetActive(false);
    });
    ASSERT_TRUE(world.LoadSceneNow("Card"));
    EXPECT_EQ(fonts.made["HELLO"], 1) << "made with the scene, before its first frame";
    EXPECT_EQ(fonts.made.count("LATER"), 0u) << "what does not show waits for its frame";

    world.Step(1.0f / 60);
    EXPECT_EQ(renderer.stats().textureUploads, 0) << "the art and the line were read with the scene";
    EXPECT_EQ(fonts.made["HELLO"], 1);
    EXPECT_EQ(renderer.frame().width, 540);
    // The art's centre is 200 above the middle, so y is 480 - 200 = 280. Red sits in the lowest
    // byte: 0xFF3366CC reads as CC, 66, 33.
    EXPECT_EQ(renderer.frame().GetPixel(270, 280), PackRGBA(0xCC, 0x66, 0x33, 0xFF));
    world.RemoveSystem(&renderer);
}
