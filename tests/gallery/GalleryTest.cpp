// The gallery's tiles and its retry dialog.
#include "engine/render/Texture.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/gallery/GalleryHelper.h"
#include "platform/assets/AssetBackends.h"
#include "tests/complete/CompletionFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

class GalleryTest : public CompletionFixture {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the sprites below are written under its dir.
        CompletionFixture::SetUp();
        // Tiny sprites, so the tiles' sprite choice shows in the test.
        InstallAssetBackends();
        RegisterRenderLoaders();
        Texture2D dot(2, 2, PackRGBA(200, 100, 50, 255));
        // Each of the three tiles gets three pictures, coloured, uncoloured and finished, nine
        // files in all. Their names matter more than their pixels, because the tests recognise a
        // tile's state by its sprite name.
        for (int n : {1, 2, 3}) {
            for (const std::string& path : {"Gallery updated/colored/colored " + std::to_string(n),
                                            "Gallery updated/progression/uncolored" + std::to_string(n),
                                            "Gallery updated/finished/" + std::to_string(n)}) {
                auto file = dir / "content" / (path + ".png");
                std::filesystem::create_directories(file.parent_path());
                ASSERT_TRUE(ImageCodec::SavePng(dot, file.string()));
            }
        }
    }

    // Tile objects are numbered from 1, while most preference keys count from 0: tile 2 belongs to
    // GalleryCharacter_1.
    std::string Tile(int n) const { return "Canvas/GalleryPanel/Viewport/Content/" + std::to_string(n); }
    GalleryHelper* TileHelper(int n) const { return At(Tile(n))->GetComponent<GalleryHelper>(); }
    std::string TileSprite(int n) const {
        Image* img = ImageAt(Tile(n));
        // Returns a marker text when the image or its sprite is missing, so a failed check shows
        // that instead of crashing.
        return img && img->sprite ? img->sprite->name : "<none>";
    }
    void OpenGallery() {
        lm()->OpenGallerySelectionPanel();
        Step();
    }
};

}  // namespace

// The values ending in exactly half a percent are exact in a float, so they test the tie rule:
// 12.5 goes down to 12, 37.5 up to 38 and 62.5 down to 62.
TEST(GalleryPercent, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float p;
        int percent;
    };
    for (Case c : {Case{0, 0}, Case{0.4f, 40}, Case{0.125f, 12}, Case{0.375f, 38}, Case{0.5f, 50}, Case{0.625f, 62},
                   Case{1.0f / 3, 33}, Case{2.0f / 3, 67}, Case{1, 100}})
        EXPECT_EQ(GalleryHelper::RoundedPercent(c.p), c.percent) << c.p;
}

TEST_F(GalleryTest, TilesShowEachPicturesState) {
    // Sets up one part-way and one finished picture and leaves the first without any keys, so the
    // three tiles show three different states.
    PlayerPrefs::SetFloat("GalleryCharacter_1_Percentage", 0.4f);
    PlayerPrefs::SetInt("GalleryCharacter_2_Completed", 1);
    Run("Gameplay");
    OpenGallery();

    // Never visited: uncoloured, empty bar, 0%.
    EXPECT_EQ(TileSprite(1), "Gallery updated/progression/uncolored1");
    EXPECT_EQ(TextAt(Tile(1) + "/Progress/Percentage"), "0%");
    EXPECT_TRUE(Shown(Tile(1) + "/Progress"));
    EXPECT_FALSE(Shown(Tile(1) + "/Tick"));
    // Part-way.
    EXPECT_FLOAT_EQ(TileHelper(2)->FilledImage->fillAmount, 0.4f);
    EXPECT_EQ(TextAt(Tile(2) + "/Progress/Percentage"), "40%");
    // Finished: tick and the coloured image, no bar.
    EXPECT_EQ(TileSprite(3), "Gallery updated/colored/colored 3");
    EXPECT_TRUE(Shown(Tile(3) + "/Tick"));
    EXPECT_FALSE(Shown(Tile(3) + "/Progress"));
    // Nothing in the test stores this key; it gets set on the way to showing the finished tile.
    EXPECT_EQ(PlayerPrefs::GetInt("AdPlayed_Gallery_2"), 1);
}

TEST_F(GalleryTest, LeavingPartWayAndComingBackResumesAndTheTileShowsIt) {
    Run("Gameplay");
    OpenGallery();
    // The list is scrolled before the tap, because the tap stores the position that is restored on
    // the way back.
    lm()->galleryContent->anchoredPosition.y = 120;
    Press(Tile(2));
    EXPECT_TRUE(Shown("Canvas/GalleryPanel/ClickBlock")) << "further taps are absorbed";
    EXPECT_EQ(PlayerPrefs::GetInt("GallerySelected"), 1);
    // The same tile is stored in two ways: as index 1, counted from 0, and as number 2, counted
    // from 1, for the event.
    EXPECT_EQ(PlayerPrefs::GetInt("GalleryCharacterIndex"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("GalleryCharacter_FBEvent"), 2);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("GallerySelectedPos"), 120.0f);
    // Scene changes take a few frames to go through, so the tests step ten before asking for the
    // active scene.
    Step(10);
    ASSERT_EQ(world->ActiveSceneName(), "GalleryCharacters");
    ASSERT_NE(painter(), nullptr);

    // Two of four areas painted, then back.
    painter()->index = 2;
    lm()->BackToGamePlay();
    Step(10);
    ASSERT_EQ(world->ActiveSceneName(), "Gameplay");
    EXPECT_TRUE(Shown("Canvas/GalleryPanel"));
    EXPECT_FLOAT_EQ(lm()->galleryContent->anchoredPosition.y, 120.0f) << "at the saved scroll position";
    EXPECT_EQ(TextAt(Tile(2) + "/Progress/Percentage"), "50%");
    EXPECT_EQ(PlayerPrefs::GetInt("GalleryCharacter_1_Filled"), 2);

    // The next visit starts at the third area.
    Press(Tile(2));
    Step(10);
    ASSERT_NE(painter(), nullptr);
    EXPECT_EQ(painter()->index, 2);
}

// The finished picture's screen leaves the back arrow and the gear in view and answering; leaving
// by the back arrow finishes the tile as next does (the last area is painted though the painter's
// index stays on it).
TEST_F(GalleryTest, AFinishedPictureLeftByTheBackButtonIsFinished) {
    Run("Gameplay");
    OpenGallery();
    Press(Tile(2));
    Step(10);
    ASSERT_EQ(world->ActiveSceneName(), "GalleryCharacters");
    FinishPicture();
    StepSeconds(1);
    ASSERT_TRUE(Shown("Canvas/CompleteScreen"));
    for (const char* corner : {"Canvas/BackButton", "Canvas/SettingsButton"}) {
        // The tap point is the middle of the button's own screen rectangle, so the check follows
        // the layout.
        const Rect r = At(corner)->GetComponent<RectTransform>()->ScreenRect();
        // The topmost graphic may be a child of the button, such as its icon, so the loop below
        // climbs the parents. If it ends at null, something else covers the button.
        Graphic* top = EventSystem::RaycastTop(*world, {r.x + r.w / 2, r.y + r.h / 2});
        ASSERT_NE(top, nullptr) << corner;
        GameObject* g = top->gameObject();
        while (g && g != At(corner)) g = g->parent();
        EXPECT_EQ(g, At(corner)) << corner << " is under " << top->gameObject()->name;
    }
    Press("Canvas/BackButton");
    Step(10);
    ASSERT_EQ(world->ActiveSceneName(), "Gameplay");
    EXPECT_EQ(PlayerPrefs::GetInt("GalleryCharacter_1_Completed"), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("GalleryCharacter_1_Percentage"), 1.0f);
    EXPECT_TRUE(Shown(Tile(2) + "/Tick"));
    EXPECT_FALSE(Shown(Tile(2) + "/Progress"));
}

TEST_F(GalleryTest, RetryResetsTheFinishedPictureAndCancelChangesNothing) {
    PlayerPrefs::SetInt("GalleryCharacter_2_Completed", 1);
    PlayerPrefs::SetInt("GalleryCharacter_2_Filled", 4);
    // Non-zero values are stored for every key that the retry has to reset, so a reset that was
    // left out would show.
    PlayerPrefs::SetFloat("GalleryCharacter_2_Percentage", 0.75f);
    PlayerPrefs::SetInt("GalleryLevel3", 1);
    Run("Gameplay");
    OpenGallery();

    Press(Tile(3));
    EXPECT_EQ(PlayerPrefs::GetInt("CharacterToRetry"), 2);
    EXPECT_TRUE(Shown("Canvas/GalleryRetryPanel"));
    EXPECT_FALSE(Shown("Canvas/GalleryPanel"));
    EXPECT_EQ(ImageAt("Canvas/GalleryRetryPanel/Card/ColoredImage")->sprite->name, "Gallery updated/finished/3");
    // Taken after the tap, which itself stores CharacterToRetry; from here on Cancel must leave
    // the whole store as it is.
    auto before = PlayerPrefs::Dump();
    Press("Canvas/GalleryRetryPanel/Card/CancelButton");
    EXPECT_EQ(PlayerPrefs::Dump(), before);
    EXPECT_TRUE(Shown("Canvas/GalleryPanel"));
    EXPECT_FALSE(Shown("Canvas/GalleryRetryPanel"));

    Press(Tile(3));
    Press("Canvas/GalleryRetryPanel/Card/RetryButton");
    EXPECT_FALSE(PlayerPrefs::HasKey("GalleryCharacter_2_Completed")) << "deleted, not zeroed";
    EXPECT_TRUE(PlayerPrefs::HasKey("GalleryCharacter_2_Filled"));
    // The fallback of -1 separates a stored 0 from a missing key; Completed is removed, but these
    // keys must remain with the value 0.
    EXPECT_EQ(PlayerPrefs::GetInt("GalleryCharacter_2_Filled", -1), 0);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("GalleryCharacter_2_Percentage", -1), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("GalleryCharacter_2_Retry"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("GalleryLevel3", -1), 0) << "tile index + 1";
    // The tile's new sprite and text are checked only after a frame has passed.
    Step();
    EXPECT_TRUE(Shown("Canvas/GalleryPanel"));
    EXPECT_EQ(TileSprite(3), "Gallery updated/progression/uncolored3");
    EXPECT_EQ(TextAt(Tile(3) + "/Progress/Percentage"), "0%");

    // The next tap opens the picture from its first area.
    Press(Tile(3));
    Step(10);
    ASSERT_EQ(world->ActiveSceneName(), "GalleryCharacters");
    // With Completed gone the tap opens the scene instead of the dialog, and the filled count of 0
    // makes painting start at the first area.
    EXPECT_EQ(painter()->index, 0);
}
