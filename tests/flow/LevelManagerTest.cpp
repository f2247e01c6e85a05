/*
 * Plays whole scenes through the flow fixture and checks what the level manager leaves behind:
 * stored preferences, sent events, on-screen texts and the objects in the world. A test first
 * writes preferences and picture files, because the scene reads them while it starts, then runs
 * the scene and calls the manager's methods directly. Changes of scene and of picture take effect
 * over later frames, so stepping the world is part of the order under test. Reading the recorded
 * events also takes them out, so a second read sees just what was sent in between.
 */
#include <algorithm>

#include "engine/core/Random.h"
#include "engine/render/Texture.h"
#include "engine/spline/SplineFollower.h"
#include "game/flow/Character.h"
#include "game/flow/LevelNumber.h"
#include "game/fx/SpriteFadeAndScale.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "platform/assets/AssetBackends.h"
#include "scenes/PrefabLoaders.h"
#include "tests/flow/FlowFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Takes a list instead of reading the events itself: a caller that wants two counts from one
// moment must keep the list from a single read.
int Count(const std::vector<Event>& events, const Event& e) { return int(std::count(events.begin(), events.end(), e)); }

// Adds nothing to the fixture; a type of its own gives these tests their own suite name in the
// runner.
class LevelManagerTest : public FlowFixture {};

}  // namespace

TEST_F(LevelManagerTest, FirstStartStoresProgressAndSendsTheStartEventsOnce) {
    Run("Gameplay");
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), 1);
    // "MainLevel" keeps the level whose start events have gone out. Tests further down store it in
    // advance to keep those events from being sent.
    EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), 1);
    std::vector<Event> want{{"gameanalytics", "Start Start_Level_1"},
                            {"appmetrica", R"(GameData {"Level_1":"Start"})"},
                            {"firebase", "Level_1_Start"}};
    // The expected list is sorted as well, so the order in which the three sinks were called is
    // not checked.
    EXPECT_EQ(Events(), Sorted(want));

    ASSERT_NE(lm(), nullptr);
    Character* pic = lm()->currentCharacter.get();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->gameObject()->name, "Apple");
    // The painter is looked up by position: it has to be the picture's first child.
    EXPECT_EQ(lm()->paintColors.get(), pic->gameObject()->GetChild(0)->GetComponent<PaintColors>());
    EXPECT_TRUE(pic->outlines->gameObject()->activeInHierarchy()) << "the outline phase starts on placement";
    EXPECT_EQ(TextAt("Canvas/Caption"), "Draw Apple");
    EXPECT_EQ(TextAt("Canvas/LevelText"), "LEVEL 1");

    // The pen is started on the new picture and shows the selected pen only.
    PenControl* pen = lm()->PenController.get();
    // Stops the test here, since the lines below follow this pointer.
    ASSERT_NE(pen, nullptr);
    EXPECT_TRUE(pen->gameObject()->activeSelf());
    // The drawer is cast to the base type so that both sides are compared as the same kind of
    // pointer.
    EXPECT_EQ(pen->CurrentDrawing.get(), static_cast<DrawingBase*>(pic->outlines.get()));
    EXPECT_EQ(pen->AreaPainter.get(), static_cast<DrawingBase*>(pic->paintAreas.get()));
    EXPECT_EQ(pic->outlines->AudioObj.get(), pen->LineSfx.get());
    EXPECT_EQ(pic->outlines->OutlineFollower.get(), pen->gameObject()->GetComponent<SplineFollower>());
    // The comparison above would also hold if both sides were null; this line rules that out.
    EXPECT_TRUE(pic->outlines->OutlineFollower);
    EXPECT_EQ(lm()->paintColors->pen.get(), pen->gameObject());
    EXPECT_EQ(lm()->paintColors->AudioObj.get(), pen->ColorSfx.get());
    // The painter gets both sounds: the colouring sound as its own, and as its off sound the same
    // line sound the outline drawer was given.
    EXPECT_EQ(lm()->paintColors->AudioOffObj.get(), pen->LineSfx.get());
    EXPECT_TRUE(pen->Pens[0]->activeSelf());
    EXPECT_FALSE(pen->Pens[1]->activeSelf());

    // Reloading the scene, and a new run on the same data, send nothing again.
    world->LoadSceneAsync("Gameplay");
    Step(3);
    EXPECT_TRUE(Events().empty());
    Restart("Gameplay");
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), 1);
}

TEST_F(LevelManagerTest, LevelDisplayAlwaysShowsTheStoredLevel) {
    // With 0 stored, the display has to correct the number as well as show it: 1 appears and 1 is
    // written back.
    PlayerPrefs::SetInt("SET_LEVEL_NUM", 0);
    PlayerPrefs::SetInt("MainLevel", 1);  // level 1 already started: only the display is under test
    Run("Gameplay");
    EXPECT_EQ(TextAt("Canvas/LevelText"), "LEVEL 1");
    EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), 1);

    // The notification's number is ignored for display: the stored level shows.
    PlayerPrefs::SetInt("SET_LEVEL_NUM", 7);
    // 99, the stored 7 and the 1 on display all differ, so the text tells which of them was read.
    LevelTextDelegates::changeLevelText.Invoke(99);
    EXPECT_EQ(TextAt("Canvas/LevelText"), "LEVEL 7");

    // A display takes its handler out when it goes.
    EXPECT_EQ(LevelTextDelegates::changeLevelText.size(), 1u);
    // Switching the object off is enough; it need not be destroyed.
    world->Find("Canvas/LevelText")->SetActive(false);
    EXPECT_TRUE(LevelTextDelegates::changeLevelText.empty());
}

TEST_F(LevelManagerTest, AdvanceWrapsThePictureIdButNotTheLevel) {
    // The id wraps after 73 while the level keeps counting: 73 leads to 0 as level 74 becomes 75,
    // and 72 still leads to 73. An id of 74, already past the wrap, leads to 0 too.
    struct Case {
        int id, level, nextId, nextLevel;
    } cases[] = {{73, 74, 0, 75}, {0, 1, 1, 2}, {72, 73, 73, 74}, {74, 80, 0, 81}};
    // Picture 73 needs a file, since one case starts on it and another advances to it.
    Write("Categories/0/73.pic", MainPicture("Last"));
    for (const Case& c : cases) {
        SCOPED_TRACE("from id " + std::to_string(c.id));
        PlayerPrefs::SetInt("CHARACTER_ID", c.id);
        PlayerPrefs::SetInt("SET_LEVEL_NUM", c.level);
        PlayerPrefs::SetInt("LevelAppears", 3);
        Run("Gameplay", 1);
        lm()->LoadNextCharacter();
        EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), c.nextId);
        EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), c.nextLevel);
        EXPECT_EQ(PlayerPrefs::GetInt("LevelAppears"), 4);
        EXPECT_EQ(TextAt("Canvas/LevelText"), "LEVEL " + std::to_string(c.nextLevel));
        // This reference turns empty once its object is destroyed, so it can show below that the
        // old manager went and a new one took its place.
        Ref<LevelManager> before(lm());
        Step(3);
        // The scene was loaded again and plays the next picture, starting the new level.
        EXPECT_FALSE(before);
        ASSERT_TRUE(lm()->currentCharacter);
        EXPECT_EQ(lm()->characterIndex, c.nextId);
        EXPECT_EQ(world->ActiveSceneName(), "Gameplay");
        EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), c.nextLevel);
    }
}

TEST_F(LevelManagerTest, LoadingWaitsAFrameAfterDestroyingAndAfterPlacing) {
    Run("Gameplay", 1);
    EXPECT_EQ(TextAt("Canvas/Caption"), "Draw Apple");
    Ref<GameObject> oldPicture = lm()->currentCharacter->gameObject();
    lm()->StartCoroutine(lm()->LoadCharacter(1));
    // The id is stored before the coroutine first waits, so it can be read without a frame having
    // passed.
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID"), 1);
    Step();  // the old picture goes at the end of this frame, the new one is placed
    EXPECT_FALSE(oldPicture);
    ASSERT_TRUE(lm()->currentCharacter);
    EXPECT_EQ(lm()->currentCharacter->gameObject()->name, "Ball");
    // The picture is already Ball while the text still says Apple: the caption is set after the
    // second wait, not together with the placement.
    EXPECT_EQ(TextAt("Canvas/Caption"), "Draw Apple");
    Step();  // one frame later the caption follows
    EXPECT_EQ(TextAt("Canvas/Caption"), "Draw Ball");
    // Just one picture is left, so loading replaced the old one and did not stack a second on top.
    EXPECT_EQ(world->FindObjectsOfType<Character>(true).size(), 1u);
}

TEST_F(LevelManagerTest, MissingTemplatePlacesNothing) {
    // No file is written for picture 9, so the load fails although the id itself is stored.
    PlayerPrefs::SetInt("CHARACTER_ID", 9);
    Run("Gameplay");
    EXPECT_TRUE(Logged("Failed to load character at path: Categories/0/9"));
    EXPECT_FALSE(lm()->currentCharacter);
    EXPECT_TRUE(world->FindObjectsOfType<Character>(true).empty());
    EXPECT_FALSE(lm()->PenController->gameObject()->activeSelf()) << "the pen is not started";
    // The start events depend on a placed picture; a failed load must not count as a started
    // level.
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(PlayerPrefs::GetInt("SET_LEVEL_NUM"), 1) << "only the level display stores 1";
}

TEST_F(LevelManagerTest, UnreadableTemplateIsLoggedWithItsPlace) {
    // The header is the text's first line, the area its second and the bad colour its third, hence
    // the ":3" in the log.
    Write("Categories/0/0.pic", "colorbook-picture 1\narea Broken\ncorrect #zz\nend\n");
    Run("Gameplay");
    EXPECT_TRUE(Logged("Categories/0/0.pic:3"));
    // Both messages are wanted: the reader names the exact place, the level manager the resource
    // path without its extension.
    EXPECT_TRUE(Logged("Failed to load character at path: Categories/0/0"));
    EXPECT_FALSE(lm()->currentCharacter);
}

TEST_F(LevelManagerTest, PictureWithoutWordOrPreviewShowsTheCaptionWithoutAWord) {
    // The picture itself loads. Its id of 5 lies beyond the three words, whose ids run from 0 to
    // 2, and no preview is written for it.
    Write("Categories/0/5.pic", MainPicture("Fish"));
    PlayerPrefs::SetInt("CHARACTER_ID", 5);  // the words file has three lines
    Run("Gameplay");
    ASSERT_TRUE(lm()->currentCharacter);
    // The space after "Draw" stays when there is no word to follow it.
    EXPECT_EQ(TextAt("Canvas/Caption"), "Draw ");
    EXPECT_TRUE(Logged("No caption word for picture 5"));
    EXPECT_TRUE(Logged("No preview image for picture 5"));
    EXPECT_TRUE(lm()->PenController->gameObject()->activeSelf()) << "the level goes on";
}

TEST_F(LevelManagerTest, CaptionWordsAreTrimmedLinesWithoutBlanks) {
    Run("Gameplay", 1);
    // A word's place in this list is its picture's id, as the captions for pictures 0 and 1 show.
    // A blank line kept as an entry would shift the words after it onto the wrong pictures.
    EXPECT_EQ(lm()->aboutText, (std::vector<std::string>{"Apple", "Ball", "Cat"}));
}

TEST_F(LevelManagerTest, BackFromAGalleryPictureStoresItsProgress) {
    Write("Categories/1/3.pic", GalleryPicture(5, true));
    // The picture has five areas, and the stored share is filled areas over five: index 2 means
    // two are done, so 2 / 5 = 0.4. Index -1, before the first area, counts as none and not as a
    // negative number; index 5 means all are done, giving 1.0.
    struct Case {
        int index;  // the area painter's current area
        int filled;
        float percent;
    } cases[] = {{2, 2, 0.4f}, {0, 0, 0.0f}, {-1, 0, 0.0f}, {5, 5, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        // Taken out before each case, so that finding the key later proves this case wrote it,
        // even when the value is 0.
        PlayerPrefs::DeleteKey("GalleryCharacter_3_Filled");
        PlayerPrefs::SetInt("GalleryCharacterIndex", 3);
        Run("GalleryCharacters");
        ASSERT_TRUE(lm()->currentCharacter);
        // Sets the painter's progress by hand in place of painting the areas one after another.
        lm()->paintColors->index = c.index;
        lm()->BackToGamePlay();
        EXPECT_TRUE(PlayerPrefs::HasKey("GalleryCharacter_3_Filled"));
        EXPECT_EQ(PlayerPrefs::GetInt("GalleryCharacter_3_Filled", -9), c.filled);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("GalleryCharacter_3_Percentage", -9), c.percent);
        // The return to the main scene happens on the next frame, not inside the call.
        Step();
        EXPECT_EQ(world->ActiveSceneName(), "Gameplay");
    }
}

TEST_F(LevelManagerTest, GalleryStartEventsAreSentOncePerPicture) {
    Write("Categories/1/3.pic", GalleryPicture(2, true));
    // Three different numbers are stored on purpose: 3 picks the picture file, 12 goes into the
    // event names, and the main level 4 must show up in neither.
    PlayerPrefs::SetInt("GalleryCharacterIndex", 3);
    PlayerPrefs::SetInt("GalleryCharacter_FBEvent", 12);
    PlayerPrefs::SetInt("SET_LEVEL_NUM", 4);
    Run("GalleryCharacters");
    std::vector<Event> first{{"appmetrica", R"(GameData {"Level_12_Gallery":"Start"})"},
                             {"firebase", "Gallery_G12_Select"},
                             {"firebase", "Gallery_G12_Start"}};
    EXPECT_EQ(Events(), Sorted(first));
    // This key marks the start of gallery number 12 as sent; it carries the event number, not the
    // picture index.
    EXPECT_EQ(PlayerPrefs::GetInt("GalleryLevel12"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("MainLevel"), 0) << "the main level is not started from the gallery";
    // The gallery picture starts in the colouring phase, at the end of its first frame.
    EXPECT_TRUE(lm()->paintColors->gameObject()->activeInHierarchy());
    EXPECT_TRUE(lm()->PenController->Animations->pauseUpdate) << "presses no longer move the pen along a path";
    EXPECT_EQ(world->Find("Canvas/Caption"), nullptr);

    Restart("GalleryCharacters");
    // Choosing the picture is reported on each visit; the two start events are the ones sent just
    // once.
    EXPECT_EQ(Events(), (std::vector<Event>{{"firebase", "Gallery_G12_Select"}}));
}

TEST_F(LevelManagerTest, SpecialPictureLoadsFromItsOwnFolderAndGoesBackWithItsEvent) {
    Write("Categories/2/1.pic", GalleryPicture(3, false));
    LevelManager::isSpecialUnlock = true;  // "SpecialLevel" absent: special picture 1
    PlayerPrefs::SetInt("MainLevel", 1);   // going back starts no main level
    Run("GalleryCharacters");
    // The flag is static and outlives the scene, so loading has to clear it, or the next gallery
    // visit would open a special picture again.
    EXPECT_FALSE(LevelManager::isSpecialUnlock);
    ASSERT_TRUE(lm()->currentCharacter);
    EXPECT_EQ(Events(), (std::vector<Event>{{"firebase", "SL_1_Start"}}));
    Events();  // what the start sent is not under test here
    PlayerPrefs::SetInt("SpecialLevel", 1);
    lm()->BackToGamePlay();
    EXPECT_EQ(Events(), (std::vector<Event>{{"firebase", "SL_1_Back_Tap"}}));
    // No gallery index was stored, so progress saved by mistake would land under number 0.
    EXPECT_FALSE(PlayerPrefs::HasKey("GalleryCharacter_0_Filled"));
}

TEST_F(LevelManagerTest, EveryFourthPictureOffersItsSpecialLevelOnce) {
    Write("Categories/0/8.pic", MainPicture("Eight"));
    PlayerPrefs::SetInt("CHARACTER_ID", 8);
    Run("Gameplay");
    // The offered number is the picture id divided by four: 8 / 4 = 2.
    EXPECT_EQ(PlayerPrefs::GetInt("SpecialLevel"), 2);
    EXPECT_TRUE(lm()->SpecialLevelPanel->activeSelf());
    EXPECT_EQ(Count(Events(), {"firebase", "SL_2_PanelShow"}), 1);
    Restart("Gameplay");
    // The restart finds number 2 already stored for this picture and so does not offer it again.
    EXPECT_FALSE(lm()->SpecialLevelPanel->activeSelf());
    EXPECT_EQ(Count(Events(), {"firebase", "SL_2_PanelShow"}), 0);
}

TEST_F(LevelManagerTest, MarkersArePlacedInFrontAndAnimateWhenShown) {
    Run("Gameplay", 1);
    // The depth of 7 is there to be ignored: both markers keep x and y and are put at z -0.15.
    lm()->SetPosition({1, 2, 7}, {-3, 4, 7});
    EXPECT_EQ(lm()->Cross->gameObject()->position(), Vec3(1, 2, -0.15f));
    EXPECT_EQ(lm()->Circle->gameObject()->position(), Vec3(-3, 4, -0.15f));
    lm()->SetActive(true, false);
    EXPECT_TRUE(lm()->Cross->gameObject()->activeSelf());
    EXPECT_FALSE(lm()->Circle->gameObject()->activeSelf());
    // The shown marker starts growing at once; the hidden one stays at scale 0.
    EXPECT_GT(lm()->Cross->gameObject()->localScale.x, 0);
    // A scale above 0 and still below the default shows that the growth is under way and did not
    // jump to its end.
    EXPECT_LT(lm()->Cross->gameObject()->localScale.x, lm()->Cross->defaultScale.x);
    EXPECT_EQ(lm()->Circle->gameObject()->localScale, Vec3(0, 0, 0));
    // Sixty steps make one second, long enough for the growth to finish.
    Step(60);
    EXPECT_EQ(lm()->Cross->gameObject()->localScale, lm()->Cross->defaultScale);
    EXPECT_EQ(lm()->Cross->Renderer->color, Color::White());
}

// The frame after the first shows the pen, the picture's preview and the first segment's marker,
// the first press the pen's ink specks, the first segment's end the other marker: their art is
// decoded while the scene is built, and only theirs (the other previews and pens wait to be drawn).
TEST_F(LevelManagerTest, WhatThePicturesStartShowsIsDecodedWithTheScene) {
    InstallAssetBackends();
    RegisterRenderLoaders();
    const Texture2D dot(2, 2, PackRGBA(20, 100, 50, 255));
    for (const char* art :
         {"Previews/1", "Previews/2", "Sprites/Cross", "Sprites/Circle", "Sprites/Dot", "Pens/0", "Pens/2"}) {
        auto file = dir / "content" / (std::string(art) + ".png");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(ImageCodec::SavePng(dot, file.string()));
    }
    // The particle file only names its sprite, so preparing the art has to follow that name to
    // reach the dot image.
    Write("Particles/InkSpecks.particle", R"({"count": 8, "sprite": "Sprites/Dot"})");
    PlayerPrefs::SetInt("CHARACTER_ID", 1);
    PlayerPrefs::SetInt("SelectedPenIndex", 2);
    // No frame is run, so whatever is decoded below was decoded while the scene was being built.
    Run("Gameplay", 0);
    // False both for art that was not loaded and for art that is loaded but still waits to be
    // decoded, so the checks for false below accept either.
    auto decoded = [](const std::string& art) {
        auto sprite = Resources::Loaded<Sprite>(art);
        return sprite && sprite->texture && !sprite->texture->decodePending();
    };
    EXPECT_TRUE(decoded("Previews/1"));
    EXPECT_TRUE(decoded("Sprites/Cross"));
    EXPECT_TRUE(decoded("Sprites/Circle")) << "the first segment's end";
    EXPECT_TRUE(decoded("Sprites/Dot")) << "the ink specks under the pen's first press";
    EXPECT_TRUE(decoded("Pens/2")) << "the pen in use";
    EXPECT_FALSE(decoded("Pens/0"));
    EXPECT_FALSE(decoded("Previews/2"));

    // A stored id no picture has starts picture 0 as before, with nothing decoded for it.
    PlayerPrefs::SetInt("CHARACTER_ID", 900);
    Run("Gameplay");
    EXPECT_EQ(PlayerPrefs::GetInt("CHARACTER_ID", -1), 0);
}

TEST_F(LevelManagerTest, CompletionParticleShowsOnAboutTwoThirdsOfSegmentEnds) {
    Run("Gameplay", 1);
    EXPECT_FALSE(lm()->particle) << "the fixture has no particle template";
    int placed = 0;
    PrefabLoaders::Add("Particles/", [&placed](const std::string&) {
        auto p = std::make_shared<Prefab>();
        // Each placement is counted through a reference to the test's local variable.
        p->build = [&placed](World& w, GameObject* parent) {
            ++placed;
            return w.CreateObject("Burst", parent);
        };
        return p;
    });
    lm()->particle = Resources::Load<Prefab>("Particles/CompletionParticle");
    // A fixed seed makes the number of bursts the same on every run.
    Random::Seed(7);
    lm()->SetPosition({0, 0, 0}, {2, 3, 0});
    // Two thirds of 300 is 200; the bounds below leave 30 on either side.
    for (int i = 0; i < 300; ++i) lm()->PlayParticleOnLineCompletion();
    EXPECT_GT(placed, 170);
    EXPECT_LT(placed, 230);
    GameObject* burst = world->Find("Burst");
    ASSERT_NE(burst, nullptr);
    // The burst stands at the second of the two points given above, where the circle marker is,
    // with the same depth of -0.15.
    EXPECT_EQ(burst->position(), Vec3(2, 3, -0.15f));
    EXPECT_EQ(burst->localEulerAngles, Vec3(-90, 0, 0));

    // Without a template nothing shows.
    lm()->particle = nullptr;
    placed = 0;
    // With a chance of two thirds each time, thirty calls would almost surely place something, so
    // a count of 0 means the missing template was noticed.
    for (int i = 0; i < 30; ++i) lm()->PlayParticleOnLineCompletion();
    EXPECT_EQ(placed, 0);
    // The loader added above refers to a local variable, so it has to be gone before that variable
    // is.
    PrefabLoaders::Clear();
}

TEST_F(LevelManagerTest, PanelsOpenAndCloseWithTheirEvents) {
    Run("Gameplay", 1);
    Events();  // what the start sent is not under test here
    lm()->OpenSettingPanel();
    EXPECT_TRUE(lm()->settingPanel->activeSelf());
    lm()->CloseSettingPanel();
    EXPECT_FALSE(lm()->settingPanel->activeSelf());

    PlayerPrefs::SetInt("PenSelectionIndication", 1);
    lm()->penIndication->SetActive(true);
    lm()->OpenPenSelectionPanel();
    EXPECT_TRUE(lm()->penSelectionPanel->activeSelf());
    EXPECT_FALSE(lm()->penIndication->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("PenSelectionIndication", -1), 0);
    lm()->ClosePenSelectionPanel();

    lm()->OpenGallerySelectionPanel1();
    EXPECT_EQ(PlayerPrefs::GetInt("Gallerylanded"), 1);
    // Scrolls the list by hand; closing must put both the list and the stored position back to 0.
    lm()->galleryContent->anchoredPosition.y = 420;
    PlayerPrefs::SetFloat("GallerySelectedPos", 420);
    lm()->CloseGallerySelectionPanel();
    EXPECT_FALSE(lm()->gallerySelectionPanel->activeSelf());
    EXPECT_EQ(lm()->galleryContent->anchoredPosition.y, 0);
    // The position is reset by writing 0, not by deleting the key.
    EXPECT_TRUE(PlayerPrefs::HasKey("GallerySelectedPos"));
    EXPECT_EQ(PlayerPrefs::GetFloat("GallerySelectedPos", -1), 0);

    // Six calls give seven events: opening the gallery through this method reports both the plain
    // and the tutorial click.
    std::vector<Event> want{{"firebase", "Setting_Tap"},       {"firebase", "Setting_Cross_Tap"},
                            {"firebase", "Pencil_Tap"},        {"firebase", "Pencil_Back_Tap"},
                            {"firebase", "Gallery_Btn_Click"}, {"firebase", "Gallery_Tutorial_Btn_Click"},
                            {"firebase", "Gallery_Back_Tap"}};
    EXPECT_EQ(Events(), Sorted(want));

    // A panel the scene does not have is left alone.
    lm()->settingPanel = nullptr;
    // There is nothing to compare here; the test passes if the call gets by without a panel.
    lm()->OpenSettingPanel();
}

TEST_F(LevelManagerTest, ComingBackFromTheGalleryReopensItWhereThePlayerLeft) {
    // A request for one return only: the scene opens the gallery because of it and sets it back to
    // 0.
    PlayerPrefs::SetInt("GallerySelected", 1);
    PlayerPrefs::SetFloat("GallerySelectedPos", 333.5f);
    Run("Gameplay", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("GallerySelected", -1), 0);
    EXPECT_TRUE(lm()->gallerySelectionPanel->activeSelf());
    EXPECT_EQ(lm()->galleryContent->anchoredPosition.y, 333.5f);
}

TEST_F(LevelManagerTest, LeavingTheSceneUnloadsWhatNothingUses) {
    Run("Gameplay", 1);
    // A weak pointer, because a strong one held by the test would itself keep the template in use.
    std::weak_ptr<Prefab> picture = lm()->character;
    ASSERT_FALSE(picture.expired());
    world->LoadSceneAsync("Gameplay");
    Step();
    EXPECT_TRUE(Logged("Unloading unused assets"));
    // The old template went with the old scene; the new scene read its own copy.
    EXPECT_TRUE(picture.expired());
    EXPECT_TRUE(lm()->character);
}

TEST_F(LevelManagerTest, ScenesKeepTheirBuildIndices) {
    Run("Splash", 1);
    EXPECT_EQ(world->ActiveSceneIndex(), 0);
    // Loads by number where the other tests use names; both must lead to the same scenes, with the
    // splash at 0, the main scene at 1 and the gallery at 2.
    world->LoadSceneAsync(1);
    Step();
    EXPECT_EQ(world->ActiveSceneName(), "Gameplay");
    EXPECT_EQ(world->ActiveSceneIndex(), 1);
    world->LoadSceneAsync(2);
    Step();
    EXPECT_EQ(world->ActiveSceneName(), "GalleryCharacters");
}
