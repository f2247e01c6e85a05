// The special-level offer: which pictures offer it, accepting it into the gallery scene, the
// second offer of the realistic mode, and the decline buttons that wait before taking a press.
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/flow/Character.h"
#include "game/paint/ArtAhead.h"
#include "game/realistic/PenDrawingWithCollider.h"
#include "game/ui/UIManager.h"
#include "platform/assets/AssetBackends.h"
#include "tests/flow/FlowFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Adds short ways to reach the offer panel, its decline button and the count of one event. Panel
// and button are looked up anew on each call, since a scene change replaces them.
class SpecialOfferTest : public FlowFixture {
protected:
    GameObject* Panel() const { return lm()->SpecialLevelPanel.get(); }
    // Found by its path in the canvas, so renaming the panel or the button breaks this. Gives null
    // if the object or its button component is absent.
    Button* Decline() const {
        GameObject* g = world->Find("Canvas/SpecialLevelPanel/LoseItButton");
        return g ? g->GetComponent<Button>() : nullptr;
    }
    // Each call takes the recorded events out while counting, so a second count for the same
    // moment would find nothing. The comparison gives 0 or 1, which is added up.
    size_t Count(const std::string& name) {
        size_t n = 0;
        for (auto& e : Events()) n += e.sink == "firebase" && e.name == name;
        return n;
    }
};

// A special picture: painted in the gallery scene, with its realistic objects.
std::string SpecialPicture() {
    // Extends a two-area gallery picture with an eraser block and a realistic block, both of which
    // the second offer needs.
    return GalleryPicture(2, false) +
           "ereaser\nposition 0 0 0\nend\n"
           "realistic\ncoloredCenter 0 0\ncoloredSize 5 5\ntoolStart 6 -1 0\ntoolPos 1 -1 0\n"
           "nibOffset -0.5 -0.5 0\ncount 5\nend\n";
}

}  // namespace

TEST_F(SpecialOfferTest, EveryFourthPictureUpTo28OffersItsNumberOnceAndTheNumbersComeRoundAgain) {
    struct Case {
        int picture;
        int specialBefore;  // stored "SpecialLevel" (-1: absent)
        bool offered;
        int specialAfter;
    };
    // A picture offers when its id is a multiple of four from 4 to 28 and its number, the id
    // divided by four, is not the one stored: 8 with 1 stored offers 2, while 4 with 1 stored
    // offers nothing. Ids 0 and 32 fall outside the range. After 28 has stored 7, picture 4 offers
    // 1 again.
    const Case cases[] = {
        {0, -1, false, 0}, {1, -1, false, 0}, {4, -1, true, 1},  {4, 1, false, 1}, {6, 1, false, 1},
        {8, 1, true, 2},   {12, 2, true, 3},  {16, 3, true, 4},  {20, 4, true, 5}, {24, 5, true, 6},
        {28, 6, true, 7},  {30, 7, false, 7}, {32, 7, false, 7}, {4, 7, true, 1},  {13, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("picture " + std::to_string(c.picture) + ", SpecialLevel " + std::to_string(c.specialBefore));
        Write("Categories/0/" + std::to_string(c.picture) + ".pic", MainPicture("P"));
        PlayerPrefs::SetInt("CHARACTER_ID", c.picture);
        // The loop keeps the preferences between cases, so an absent number has to be made absent
        // again.
        if (c.specialBefore < 0) PlayerPrefs::DeleteKey("SpecialLevel");
        else PlayerPrefs::SetInt("SpecialLevel", c.specialBefore);
        Run("Gameplay");
        EXPECT_EQ(Panel()->activeSelf(), c.offered);
        EXPECT_EQ(PlayerPrefs::GetInt("SpecialLevel"), c.specialAfter);
        // Where nothing is offered, this looks for the stored number's panel event and expects
        // none.
        EXPECT_EQ(Count("SL_" + std::to_string(c.specialAfter) + "_PanelShow"), c.offered ? 1u : 0u);
    }
}

TEST_F(SpecialOfferTest, AcceptedOfferOpensTheSpecialPictureThenOffersTheRealisticMode) {
    Write("Categories/0/8.pic", MainPicture("Eight"));
    Write("Categories/2/2.pic", SpecialPicture());
    PlayerPrefs::SetInt("CHARACTER_ID", 8);
    Run("Gameplay");
    ASSERT_TRUE(Panel()->activeSelf());
    Events();
    lm()->CallSpecialLevel();  // no video on this machine: nothing happens
    Step(2);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Gameplay");
    EXPECT_FALSE(PlayerPrefs::HasKey("SpecialLevelEnter"));

    // Called directly in place of a watched video; this is the path that stores the entry and
    // switches the scene.
    lm()->UnlockSpecialLevel();  // the reward
    EXPECT_EQ(PlayerPrefs::GetInt("SpecialLevelEnter"), 1);
    EXPECT_TRUE(LevelManager::isSpecialUnlock);
    EXPECT_EQ(Count("SL_2_ColorIt_Tap"), 1u);
    Step(4);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "GalleryCharacters");
    // The flag raised by the reward was used up by loading the special picture.
    EXPECT_FALSE(LevelManager::isSpecialUnlock);
    ASSERT_TRUE(lm()->currentCharacter);
    EXPECT_EQ(Count("SL_2_Start"), 1u);
    Character* pic = lm()->currentCharacter.get();
    // The eraser object holds the realistic mode. It comes with the picture but stays off until
    // the second offer is accepted.
    ASSERT_TRUE(pic->Ereaser);
    EXPECT_FALSE(pic->Ereaser->activeSelf());

    // Painted: the panel offers the realistic mode.
    UIManager::Instance->CompleteEndScreen();
    EXPECT_TRUE(Panel()->activeSelf());
    Events();
    lm()->CallSpecialRealistic();
    EXPECT_EQ(Count("SL_2_Glow_ColorIt_Tap"), 1u);
    EXPECT_FALSE(pic->Ereaser->activeSelf()) << "no video, no realistic mode";
    // Again the reward itself: it closes the panel and switches on the objects that the call
    // without a video left off.
    lm()->UnlockSpecialRealistic();
    EXPECT_FALSE(Panel()->activeSelf());
    EXPECT_TRUE(pic->Ereaser->activeSelf());
    EXPECT_EQ(Count("SL_2_Glow_Start"), 1u);
    Step(2);
    EXPECT_FALSE(PenDrawingWithCollider::Ended) << "the tool came in";
}

TEST_F(SpecialOfferTest, DecliningTheRealisticModeShowsTheEndScreenWithOnlyItsEvent) {
    Write("Categories/2/3.pic", SpecialPicture());
    // The stored 3 picks both the picture file and the number in the event's name.
    PlayerPrefs::SetInt("SpecialLevel", 3);
    LevelManager::isSpecialUnlock = true;
    Run("GalleryCharacters");
    UIManager::Instance->CompleteEndScreen();
    Events();
    lm()->LoseItRealistic();
    EXPECT_TRUE(UIManager::Instance->CompleteScreen->activeSelf());
    EXPECT_FALSE(Panel()->activeSelf());
    // The whole list is compared, not one name counted, so any other event sent on the way to the
    // end screen would fail here.
    EXPECT_EQ(Events(), (std::vector<Event>{{"firebase", "SL_3_Glow_LoseIt_Tap"}}));
}

TEST_F(SpecialOfferTest, MissingSpecialPictureIsLoggedAndAbsentNumberFallsBackToOne) {
    LevelManager::isSpecialUnlock = true;  // "SpecialLevel" absent
    Run("GalleryCharacters");
    EXPECT_FALSE(lm()->currentCharacter);
    // Folder 2 and picture 1 in this path show that the special branch was taken and that the
    // absent number was read as 1.
    EXPECT_TRUE(Logged("Failed to load character at path: Categories/2/1"));
}

TEST_F(SpecialOfferTest, DeclineButtonsTakeAPressOnlyAfterTwoSecondsOnBothOffers) {
    Write("Categories/2/1.pic", SpecialPicture());
    for (const char* scene : {"Gameplay", "GalleryCharacters"}) {
        SCOPED_TRACE(scene);
        // The static flag is set anew for each scene, so only the gallery run asks for a special
        // picture.
        LevelManager::isSpecialUnlock = std::string(scene) == "GalleryCharacters";
        Run(scene);
        // The panel is opened by hand, so the wait is tested without an offer being due.
        Panel()->SetActive(true);
        // 90 + 25 = 115 frames at 60 a second, just under the two seconds.
        Step(60 * 3 / 2 + 25);  // 1.9 s
        EXPECT_FALSE(Decline()->IsInteractable());
        // While it waits the button is also partly transparent, so the player can see that it is
        // not ready.
        EXPECT_LT(Decline()->gameObject()->GetComponent<Image>()->color.a, 1.0f);
        // Brings the total to 130 frames, just past the two seconds. The two checks close in on
        // the limit from both sides.
        Step(15);  // 2.15 s
        EXPECT_TRUE(Decline()->IsInteractable());
        // Shown again, it waits again.
        Panel()->SetActive(false);
        Step();
        Panel()->SetActive(true);
        Step();
        EXPECT_FALSE(Decline()->IsInteractable());
    }
}

// The offer after the fourth picture is loaded while the fourth is played, waits to be decoded
// ahead, and stays loaded through the switch: the offer shows those very images. No offer due
// next, nothing is loaded ahead.
TEST_F(SpecialOfferTest, TheComingOffersImagesAreLoadedAheadAndKeptThroughTheSwitch) {
    InstallAssetBackends();
    RegisterRenderLoaders();
    const Texture2D dot(2, 2, PackRGBA(200, 100, 50, 255));
    for (const char* image : {"01", "1"}) {
        auto file = dir / "content" / (std::string("Gallery updated/SPECIAL LEVEL/images/") + image + ".png");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(ImageCodec::SavePng(dot, file.string()));
    }
    for (int n : {2, 3, 4}) Write("Categories/0/" + std::to_string(n) + ".pic", MainPicture("P"));
    // With no number stored, picture 4 is due to offer number 1.
    PlayerPrefs::DeleteKey("SpecialLevel");
    ArtAhead::Clear();

    PlayerPrefs::SetInt("CHARACTER_ID", 2);
    Run("Gameplay");
    // Works through whatever is waiting, until there is nothing left to decode.
    while (ArtAhead::DecodeOne()) {}
    // The two owners are the pointer returned here and the resource cache; a third would mean the
    // image was also being held ahead.
    EXPECT_EQ(Resources::Load<Sprite>("Gallery updated/SPECIAL LEVEL/images/1").use_count(), 2)
        << "loaded only by this test, not ahead";

    PlayerPrefs::SetInt("CHARACTER_ID", 3);
    // Changes the scene inside the running world and does not start a new run, because surviving
    // that change is what is being tested.
    ASSERT_TRUE(world->LoadSceneNow("Gameplay"));
    Step(3);
    auto offer = Resources::Load<Sprite>("Gallery updated/SPECIAL LEVEL/images/01");
    ASSERT_TRUE(offer && offer->texture);
    EXPECT_TRUE(offer->texture->decodePending());
    // A single call has to be enough, so the offer's image must be the first one waiting.
    EXPECT_TRUE(ArtAhead::DecodeOne());
    EXPECT_FALSE(offer->texture->decodePending()) << "waiting with the art decoded ahead";
    // Only the address is kept. Once the test gives up its share below, the image lives on only if
    // something else holds it.
    const Sprite* ahead = offer.get();
    offer.reset();

    PlayerPrefs::SetInt("CHARACTER_ID", 4);
    ASSERT_TRUE(world->LoadSceneNow("Gameplay"));
    Step(3);
    ASSERT_TRUE(Panel()->activeSelf());
    ASSERT_TRUE(lm()->char1);
    EXPECT_EQ(lm()->char1->sprite.get(), ahead) << "the image loaded ahead, not read again";
    EXPECT_FALSE(lm()->char1->sprite->texture->decodePending());
}

// The next picture's preview is decoded with the art shown ahead while this picture is played and
// is the one the next picture's scene shows, already decoded.
TEST_F(SpecialOfferTest, TheNextPicturesPreviewIsDecodedAheadAndKeptThroughTheSwitch) {
    InstallAssetBackends();
    RegisterRenderLoaders();
    const Texture2D dot(2, 2, PackRGBA(20, 100, 50, 255));
    for (int n : {5, 6}) {
        auto file = dir / "content" / ("Previews/" + std::to_string(n) + ".png");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(ImageCodec::SavePng(dot, file.string()));
        Write("Categories/0/" + std::to_string(n) + ".pic", MainPicture("P"));
    }
    ArtAhead::Clear();
    PlayerPrefs::SetInt("CHARACTER_ID", 5);
    Run("Gameplay");
    // Loading alone does not decode: the sprite is there, but its texture still waits.
    auto next = Resources::Load<Sprite>("Previews/6");
    ASSERT_TRUE(next && next->texture);
    EXPECT_TRUE(next->texture->decodePending());
    // Other art may wait ahead of the preview, so the queue is emptied and no place in it is
    // assumed.
    while (ArtAhead::DecodeOne()) {}
    EXPECT_FALSE(next->texture->decodePending());
    const Sprite* ahead = next.get();
    // Without this the test itself would keep the preview alive through the switch and prove
    // nothing.
    next.reset();

    PlayerPrefs::SetInt("CHARACTER_ID", 6);
    ASSERT_TRUE(world->LoadSceneNow("Gameplay"));
    Step(3);
    ASSERT_TRUE(lm()->selectedCharacterImg && lm()->selectedCharacterImg->sprite);
    // The same address means the sprite was carried over, not read from its file a second time.
    EXPECT_EQ(lm()->selectedCharacterImg->sprite.get(), ahead);
    EXPECT_FALSE(ahead->texture->decodePending());
}
