// A finished picture shows whole: every area in its colour and every spot of an area's colour,
// the last area's too. Shipped pictures are played to their end through the gameplay screen as a
// player who picks right and rubs each area whole; the completion check then finds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/paint/PaintableTexture.h"
#include "engine/render/MeshRenderer.h"
#include "game/paint/ColourSpot.h"
#include "game/ui/CompletionCheck.h"
#include "game/vocab/StoredKeys.h"
#include "tests/paint/PaintFlowFixture.h"

using namespace cb;
using namespace cb::testing::paintflow;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

class FinishedPicture : public PaintFlowFixture {
protected:
    std::vector<std::string> Faults() { return CompletionCheck::Faults(*painter()); }

    std::vector<ColourSpot*> Spots() const {
        std::vector<ColourSpot*> out;
        lm()->currentCharacter->gameObject()->GetComponentsInChildren<ColourSpot>(out, true);
        return out;
    }

    // Waits (at most `seconds`) until `ready` holds.
    template <class F>
    bool WaitFor(F ready, float seconds) {
        for (int f = 0; f < int(seconds * 60); ++f) {
            if (ready()) return true;
            Step();
        }
        return ready();
    }

    // Plays the placed picture to its last done press: the palette's right colour (a gallery or
    // special picture picks it by itself), the area rubbed whole, done.
    void PlayToTheEnd(bool gallery) {
        if (!gallery) FinishOutline();
        const int areas = int(painter()->PaintAreas.size());
        for (int done = 0; done < areas; ++done) {
            SCOPED_TRACE("area " + std::to_string(done));
            if (!gallery) {
                ASSERT_TRUE(WaitFor([&] { return PaletteShowing(); }, 5));
                const int i = std::max(painter()->index, 0);
                Pick(painter()->correctColors[size_t(i)]);
            }
            // The done button takes a press once the area is open to paint.
            ASSERT_TRUE(
                WaitFor([&] { return ui()->canPress && painter()->index >= 0 && SwitchOn(painter()->index); }, 5));
            // The finger comes down to rub (the gallery's hint goes with the first touch).
            SwipePad::Pressed = true;
            Step();
            SwipePad::Pressed = false;
            Cover();
            ASSERT_TRUE(WaitFor([&] { return DoneShowing(); }, 1));
            ui()->CompletePaint();
            Step();
        }
        Wait(CompletionCheck::kSettleSeconds);
    }
    void PlayShipped(const std::string& kind, int n) {
        Resources::SetRoot(COLORBOOK_CONTENT_DIR);
        std::string scene = "GalleryCharacters";
        if (kind == "main") {
            keys::CharacterId.Set(n);
            scene = "Gameplay";
        } else if (kind == "gallery") {
            keys::GalleryCharacterIndex.Set(n);
            keys::GalleryCharacterFBEvent.Set(n + 1);
        } else {
            keys::SpecialLevel.Set(n);
            LevelManager::isSpecialUnlock = true;
        }
        Run(scene, 5);
        world->AddSystem(&events);
        ASSERT_NE(lm(), nullptr);
        ASSERT_NE(lm()->currentCharacter.get(), nullptr) << kind << ":" << n << " is placed";
        PlayToTheEnd(kind != "main");
    }
};

struct Shipped {
    const char* kind;
    int n;
    int width, height;
};

// The lemon (a spot of its last area's colour), pictures with many spots, the rainbow, on a phone
// and a tablet.
const Shipped kShipped[] = {
    {"main", 0, 540, 960},       {"main", 0, 1536, 2048},  {"main", 21, 540, 960},     {"gallery", 0, 540, 960},
    {"gallery", 10, 1536, 2048}, {"special", 3, 540, 960}, {"special", 3, 1536, 2048}, {"special", 1, 540, 960},
};

TEST_F(FinishedPicture, ShippedPicturesEndWholeWithEverySpotOfTheirColours) {
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(std::string(s.kind) + ":" + std::to_string(s.n) + " at " + std::to_string(s.width) + "x" +
                     std::to_string(s.height));
        Screen::Set(s.width, s.height, 160);
        PlayShipped(s.kind, s.n);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(Joined(Faults()), "");
        world.reset();
        Resources::ClearCache();
    }
}

// The lemon's nub is a spot of its last area: no area follows to close that one, the completion
// sequence finishes it.
TEST_F(FinishedPicture, TheLastAreasSpotShowsOnceItIsDone) {
    std::string pic = PictureWith({TestPictureArea{}, TestPictureArea{}});
    pic += "scenery Nub\ncolor #ea5a47\nreveal area 1\nvertices 3\n0 0  0.2 0  0 0.2\ntriangles 1\n0 1 2\nend\n";
    Write("Categories/0/0.pic", pic);
    Run("Gameplay", 5);
    world->AddSystem(&events);
    GameObject* nub = world->Find("Test/Nub");
    ASSERT_NE(nub, nullptr);
    PlayToTheEnd(false);
    EXPECT_TRUE(nub->activeInHierarchy());
    EXPECT_GT(nub->GetComponent<MeshRenderer>()->color.a, 0.99f) << "faded in before the end screen";
    EXPECT_EQ(Joined(Faults()), "");
}

// What the check reports: an area with a patch of paper, a spot that never showed, a hint left
// over an area. Each fault names the piece.
TEST_F(FinishedPicture, TheCheckNamesAPatchOfPaperAHiddenSpotAndALeftoverHint) {
    Write("Materials/Mat 7.mat", R"({"name": "Mat 7", "properties": {"_Color": [1, 1, 1, 0.1]}})");
    std::string pic = PictureWith({TestPictureArea{}, TestPictureArea{}});
    pic += "scenery Spot\ncolor #ea5a47\nreveal area 0\nvertices 3\n0 0  0.2 0  0 0.2\ntriangles 1\n0 1 2\nend\n";
    Write("Categories/0/0.pic", pic);
    Run("Gameplay", 5);
    world->AddSystem(&events);
    PlayToTheEnd(false);
    ASSERT_EQ(Joined(Faults()), "");

    // A patch the fill never reached: paper again at the middle of area 1.
    PaintableTexture* t = area(1)->paintableMeshTexture.get();
    DabInk paper;
    paper.color = PackColor(Color::White());
    DabProfile hard;
    hard.Build(1, 1);
    ASSERT_GT(t->PaintDabAt(area(1)->gameObject()->TransformPoint({0.5f, 0.5f, 0}), 0.1f, hard, paper), 0);
    world->Find("Test/Spot")->SetActive(false);
    area(0)->SetActiveIndicator(true);
    Step();
    const std::string faults = Joined(Faults());
    EXPECT_NE(faults.find("area 'Area 1': "), std::string::npos) << faults;
    EXPECT_NE(faults.find("texels are not #ea5a47"), std::string::npos) << faults;
    EXPECT_NE(faults.find("colour spot 'Spot' of area 'Area 0' is hidden"), std::string::npos) << faults;
    EXPECT_NE(faults.find("the paint hint still lies over area 'Area 0'"), std::string::npos) << faults;
    EXPECT_EQ(faults.find("'Area 0': "), std::string::npos) << "area 0 is whole";
}

// A gallery picture resumed part-way shows the areas finished before in their colours, and so
// their spots too.
TEST_F(FinishedPicture, AResumedGalleryPictureShowsTheSpotsOfTheAreasFinishedBefore) {
    std::string pic = cb::testing::GalleryPicture(3, true);
    pic += "scenery Spot\ncolor #ea5a47\nreveal area 0\nvertices 3\n0 0  0.2 0  0 0.2\ntriangles 1\n0 1 2\nend\n";
    Write("Categories/1/0.pic", pic);
    keys::GalleryCharacterIndex.Set(0);
    keys::GalleryFilled(0).Set(2);
    Run("GalleryCharacters", 5);
    world->AddSystem(&events);
    ASSERT_NE(lm()->currentCharacter.get(), nullptr);
    Wait(2);
    GameObject* spot = world->Find("Tile/Spot");
    ASSERT_NE(spot, nullptr);
    EXPECT_TRUE(spot->activeInHierarchy());
    EXPECT_EQ(painter()->index, 2) << "resumed at the third area";
}

// Once the finished picture is on show (and the eraser offer over it, on an eraser picture), the
// pressed done button, its work over, no longer stands over it.
TEST_F(FinishedPicture, NoDoneButtonStandsOverTheFinishedPictureOrTheEraserOffer) {
    for (bool eraser : {false, true}) {
        SCOPED_TRACE(eraser ? "eraser picture" : "plain picture");
        std::string pic = PictureWith({TestPictureArea{}, TestPictureArea{}});
        if (eraser) pic.replace(pic.find("character\n"), 10, "character\nisEreaserWork 1\n");
        Write("Categories/0/0.pic", pic);
        Run("Gameplay", 5);
        world->AddSystem(&events);
        PlayToTheEnd(false);
        EXPECT_EQ(ui()->EreaserPanel->activeSelf(), eraser);
        EXPECT_FALSE(DoneShowing());
        Wait(2);
        EXPECT_FALSE(DoneShowing());
        world->RemoveSystem(&events);
    }
}

// Undo in the moment between the last done press and the end screen (its button is still there)
// leaves the finished picture as it is.
TEST_F(FinishedPicture, AnUndoDuringTheCompletionSequenceChangesNothing) {
    Play({TestPictureArea{}, TestPictureArea{}});
    PlayToTheEnd(false);
    ASSERT_TRUE(ui()->UndoBtn->gameObject()->activeInHierarchy());
    ui()->Undo();
    Wait(1);
    EXPECT_FALSE(PaletteShowing());
    EXPECT_EQ(Joined(Faults()), "");
}

}  // namespace
