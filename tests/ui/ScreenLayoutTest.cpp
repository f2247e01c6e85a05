// Where the play scenes' screens put things, on a phone, a tall phone and a tablet: nothing the
// player must see sits under something else, and the controls show what they stand for.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
#include "game/pens/PenButtonIcon.h"
#include "game/pens/PenManager.h"
#include "game/ui/CompletionPanel.h"
#include "tests/complete/CompletionFixture.h"

using namespace cb;
using namespace cb::testing;

namespace {

struct Size {
    int w, h;
};
const Size kSizes[] = {{540, 960}, {1080, 2400}, {1536, 2048}};

class ScreenLayoutTest : public CompletionFixture {
protected:
    int savedW = 0, savedH = 0;
    float savedDpi = 0;

    void SetUp() override {
        CompletionFixture::SetUp();
        savedW = Screen::width(), savedH = Screen::height(), savedDpi = Screen::dpi();
    }
    void TearDown() override {
        Screen::Set(savedW, savedH, savedDpi);
        CompletionFixture::TearDown();
    }

    Rect ScreenRect(const std::string& path) const {
        GameObject* g = At(path);
        EXPECT_NE(g, nullptr) << path;
        auto* rt = g ? g->GetComponent<RectTransform>() : nullptr;
        return rt ? rt->ScreenRect() : Rect{};
    }
    // Whether two rectangles share some area (touching edges do not count).
    bool Overlap(const std::string& a, const std::string& b) const {
        Rect r = ScreenRect(a), s = ScreenRect(b);
        const float eps = 0.01f;
        return r.x + eps < s.x + s.w && s.x + eps < r.x + r.w && r.y + eps < s.y + s.h && s.y + eps < r.y + r.h;
    }
};

}  // namespace

TEST_F(ScreenLayoutTest, WhatThePlayerReadsIsNotCoveredAtAnySize) {
    const std::string end = "Canvas/CompleteScreen/", tiles = "Canvas/GalleryPanel/Viewport/Content/";
    struct Pair {
        const char* scene;
        std::string a, b;
    } pairs[] = {
        // The score stays clear of the pen card above it and the buttons below it.
        {"Gameplay", end + "Score", end + "NewPenPanel"},
        {"Gameplay", end + "ScoreCaption", end + "NewPenPanel"},
        {"Gameplay", end + "Score", end + "GetPenPanel/Caption"},
        {"Gameplay", end + "Score", end + "NextButton"},
        {"Gameplay", end + "GetPenPanel/Caption", end + "GetPenPanel/ClaimButton"},
        // The pen marker runs under the pen, not off the card.
        {"Gameplay", end + "NewPenPanel/Marker", end + "NewPenPanel/PenImage"},
        // The pen list starts under its title.
        {"Gameplay", "Canvas/PenSelectionPanel/Title", "Canvas/PenSelectionPanel/Pen 0"},
        {"Gameplay", "Canvas/PenSelectionPanel/Title", "Canvas/PenSelectionPanel/Pen 1"},
        // A tile's progress bar and percentage hang under its art, above the next row.
        {"Gameplay", tiles + "1/Progress", tiles + "1"},
        {"Gameplay", tiles + "1/Progress/Percentage", tiles + "1"},
        {"Gameplay", tiles + "1/Progress/Percentage", tiles + "4"},
        // The gallery scene's back arrow and settings gear; the close buttons of the rating card and
        // the special offer, and their titles.
        {"GalleryCharacters", "Canvas/BackButton", "Canvas/SettingsButton"},
        {"Gameplay", "Canvas/RateUsPanel/Card/CloseButton", "Canvas/RateUsPanel/Card/Title"},
        {"Gameplay", "Canvas/SpecialLevelPanel/LoseItButton", "Canvas/SpecialLevelPanel/Title"},
        {"GalleryCharacters", "Canvas/SpecialLevelPanel/LoseItButton", "Canvas/SpecialLevelPanel/Title"},
    };
    for (Size size : kSizes) {
        Screen::Set(size.w, size.h, 320);
        for (const char* scene : {"Gameplay", "GalleryCharacters"}) {
            Run(scene, 1);
            for (const Pair& p : pairs) {
                if (p.scene != std::string(scene)) continue;
                EXPECT_FALSE(Overlap(p.a, p.b)) << size.w << "x" << size.h << ": " << p.a << " / " << p.b;
            }
        }
    }
}

TEST_F(ScreenLayoutTest, ScreenPanelsHideTheControlsUnderTheirCornerButtons) {
    struct Case {
        const char* scene;
        std::string panel, button, under;
    } cases[] = {
        {"Gameplay", "Canvas/PenSelectionPanel", "BackButton", "Canvas/SettingsButton"},
        {"Gameplay", "Canvas/GalleryPanel", "BackButton", "Canvas/SettingsButton"},
        {"Gameplay", "Canvas/SpecialLevelPanel", "LoseItButton", "Canvas/PreviewFrame"},
        {"GalleryCharacters", "Canvas/SpecialLevelPanel", "LoseItButton", "Canvas/SettingsButton"},
    };
    for (Size size : kSizes) {
        Screen::Set(size.w, size.h, 320);
        for (const Case& c : cases) {
            Run(c.scene, 1);
            const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h) + " " + c.panel;
            if (!Overlap(c.panel + "/" + c.button, c.under)) continue;  // nothing under it here
            EXPECT_FLOAT_EQ(ImageAt(c.panel)->color.a, 1.0f) << where << ": " << c.under << " would show through";
            EXPECT_GT(At(c.panel)->GetSiblingIndex(), At(c.under)->GetSiblingIndex()) << where;
        }
    }
}

TEST_F(ScreenLayoutTest, TheFinishedPictureComesToRestInTheMiddleOfItsCard) {
    for (Size size : kSizes) {
        Screen::Set(size.w, size.h, 320);
        Run("Gameplay", 1);
        auto* picture = At("Canvas/CompleteScreen/PlaceForColoredImage/ColoredImage")->GetComponent<RectTransform>();
        picture->anchoredPosition = CompletionPanel::kCenter;  // where the screen moves it
        Rect p = picture->ScreenRect(), card = ScreenRect("Canvas/CompleteScreen/PlaceForColoredImage");
        EXPECT_NEAR(p.x + p.w / 2, card.x + card.w / 2, 0.5f) << size.w << "x" << size.h;
        EXPECT_NEAR(p.y + p.h / 2, card.y + card.h / 2, 0.5f) << size.w << "x" << size.h;
    }
}

TEST_F(ScreenLayoutTest, ThePenButtonShowsThePenInUse) {
    Run("Gameplay");
    auto* icon = At("Canvas/PenButton")->GetComponent<PenButtonIcon>();
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->penSprites.size(), 6u) << "one sprite slot per pen";
    // Headless tests draw no sprites: stand-ins tell the pens apart.
    for (size_t i = 0; i < icon->penSprites.size(); ++i) {
        icon->penSprites[i] = std::make_shared<Sprite>();
        icon->penSprites[i]->name = "pen " + std::to_string(i);
    }
    Step();
    Image* button = ImageAt("Canvas/PenButton");
    EXPECT_EQ(button->sprite, icon->penSprites[0]);

    lm()->OpenPenSelectionPanel();
    Step();
    Press("Canvas/PenSelectionPanel/Pen 2");
    Step();
    EXPECT_EQ(button->sprite, icon->penSprites[2]) << "the choice in the panel";
    At("Canvas/PenSelectionPanel")->GetComponent<PenManager>()->OnPenChange(4);
    Step();
    EXPECT_EQ(button->sprite, icon->penSprites[4]) << "a granted pen";
    PlayerPrefs::SetInt("SelectedPenIndex", 17);  // a stored index no pen has
    Step();
    EXPECT_EQ(button->sprite, icon->penSprites[4]);
}

TEST_F(ScreenLayoutTest, ASwitchShowsOneStateEvenMidChange) {
    PlayerPrefs::SetInt("SFXValue", 1);  // as the sound manager stores it on the first start
    Run("Gameplay");
    lm()->OpenSettingPanel();
    Step();
    Image* on = ImageAt("Canvas/SettingPanel/SFXButton");
    Image* off = ImageAt("Canvas/SettingPanel/SFXButton/Off");
    EXPECT_FLOAT_EQ(on->fillAmount, 1.0f);
    ui()->SFXPressed();
    StepSeconds(0.1f);
    EXPECT_GT(off->fillAmount, 0.0f);
    EXPECT_LT(off->fillAmount, 1.0f);
    EXPECT_NEAR(on->fillAmount + off->fillAmount, 1.0f, 1e-5f) << "the two icons share the switch, never overlap";
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(on->fillAmount, 0.0f) << "off: only the off icon";

    // Stored off at the start of a scene: the panel opens showing only the off icon.
    Run("Gameplay");
    lm()->OpenSettingPanel();
    Step();
    EXPECT_FLOAT_EQ(ImageAt("Canvas/SettingPanel/SFXButton")->fillAmount, 0.0f);
}
