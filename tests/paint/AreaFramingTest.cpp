// Every area of a shipped picture is framed whole on the screen, clear of the caption, the
// palette, the done button and the other controls, at phone and tablet sizes; the cameras agree;
// a small area comes closer but no closer than the framing rule allows.
#include <gtest/gtest.h>

#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/paint/AreaFraming.h"
#include "game/vocab/StoredKeys.h"
#include "tests/paint/PaintFlowFixture.h"

using namespace cb;
using namespace cb::testing;
using namespace cb::testing::paintflow;

namespace {

ScreenBox BoxOf(Rect r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

class AreaFramingOnShipped : public PaintFlowFixture {
protected:
    void SetUp() override {
        PaintFlowFixture::SetUp();
        Resources::SetRoot(COLORBOOK_CONTENT_DIR);
    }
    void TearDown() override {
        PaintFlowFixture::TearDown();
        Screen::Set(540, 960, 160);
    }
    // Opens a picture ("main:N", "gallery:N", "special:N") and starts painting its first area.
    void Open(const std::string& kind, int n) {
        if (kind == "main") {
            keys::CharacterId.Set(n);
            Run("Gameplay", 5);
            FinishOutline();
            Wait(2.6f);
            pen()->SwitchToPainting();
        } else {
            if (kind == "gallery") keys::GalleryCharacterIndex.Set(n);
            else keys::SpecialLevel.Set(n);
            LevelManager::isSpecialUnlock = kind == "special";
            Run("GalleryCharacters", 5);
        }
        Wait(1);
    }
    ScreenBox OnScreen(const Bounds& b) const {
        Camera* cam = lm()->mainCamera.get();
        Vec3 lo = cam->WorldToScreenPoint(b.min()), hi = cam->WorldToScreenPoint(b.max());
        return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
    }
    // The controls a framed area must stay clear of, wherever the scene has them.
    std::vector<std::pair<std::string, ScreenBox>> Controls() const {
        std::vector<std::pair<std::string, ScreenBox>> out;
        for (const char* name : {"ColorsPallet", "CompleteBtn", "Caption", "LevelText", "PreviewFrame",
                                 "SettingsButton", "GalleryButton", "BackButton"}) {
            GameObject* g = world->Find(std::string("Canvas/") + name);
            if (auto* rt = g ? g->GetComponent<RectTransform>() : nullptr)
                out.push_back({name, BoxOf(rt->ScreenRect())});
        }
        return out;
    }
    void ExpectFramed(int a) {
        SCOPED_TRACE("area " + std::to_string(a));
        ASSERT_EQ(painter()->index, a);
        const float w = float(Screen::width()), h = float(Screen::height());
        const ScreenBox screen{0, 0, w, h};
        const ScreenBox box = OnScreen(area(a)->gameObject()->GetComponent<MeshRenderer>()->bounds());
        EXPECT_TRUE(screen.Contains(box))
            << "area at " << box.left << "," << box.top << " - " << box.right << "," << box.bottom;
        for (const auto& [name, c] : Controls()) EXPECT_FALSE(box.Overlaps(c)) << "the area runs under " << name;
        // The outlines keep their weight: no closer than the rule allows.
        const Framing whole = AreaFraming::Fit(AreaFraming::PictureBox(*painter()), AreaFraming::FreeRect(), w, h);
        EXPECT_GE(lm()->mainCamera->orthographicSize, whole.size / AreaFraming::kMaxZoom - 1e-3f);
        for (Camera* other : {lm()->penCamera.get(), lm()->particleCamera.get()}) {
            EXPECT_FLOAT_EQ(other->orthographicSize, lm()->mainCamera->orthographicSize);
            EXPECT_FLOAT_EQ(other->gameObject()->position().x, lm()->mainCamera->gameObject()->position().x);
            EXPECT_FLOAT_EQ(other->gameObject()->position().y, lm()->mainCamera->gameObject()->position().y);
        }
    }
};

TEST_F(AreaFramingOnShipped, EveryAreaIsClearOfTheControlsAtPhoneAndTabletSizes) {
    struct Size {
        int w, h;
    };
    struct Picture {
        const char* kind;
        int n;
    };
    // Eight or nine areas each, big ones and small ones (the motorcycle's seat, the wheel's cabins).
    const Picture pictures[] = {{"main", 66}, {"gallery", 21}, {"special", 7}};
    for (Size s : {Size{540, 960}, Size{720, 1280}, Size{1536, 2048}})
        for (Picture p : pictures) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " " + p.kind + ":" + std::to_string(p.n));
            Screen::Set(s.w, s.h, 160);
            Open(p.kind, p.n);
            const int areas = int(painter()->PaintAreas.size());
            ASSERT_GE(areas, 2);
            for (int a = 0; a < areas; ++a) {
                if (a > 0) {
                    painter()->DisableCompletedItems();
                    Wait(1);
                }
                ExpectFramed(a);
            }
        }
}

// An area that is most of its picture (the shell's body, the watermelon's flesh) would come only a
// little closer: the whole picture shows instead, not its handle under the caption or its rind off
// the screen's edge.
TEST_F(AreaFramingOnShipped, AnAreaThatIsMostOfThePictureShowsTheWholePicture) {
    for (int n : {12, 20}) {
        SCOPED_TRACE("main:" + std::to_string(n));
        Screen::Set(540, 960, 160);
        Open("main", n);
        ExpectFramed(0);
        const ScreenBox box = OnScreen(AreaFraming::PictureBox(*painter()));
        EXPECT_TRUE((ScreenBox{0, 0, 540, 960}.Contains(box)));
        for (const auto& [name, c] : Controls()) EXPECT_FALSE(box.Overlaps(c)) << "the picture runs under " << name;
    }
}

TEST_F(AreaFramingOnShipped, TheTracingViewKeepsThePictureAndThePenClearOfTheTopControls) {
    struct Size {
        int w, h;
    };
    // Tall pictures (the tent, the chestnut) and a wide one (the fire's neighbour, the first).
    for (Size s : {Size{540, 960}, Size{720, 1280}, Size{1080, 2400}, Size{1536, 2048}})
        for (int n : {30, 40, 0}) {
            SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " main:" + std::to_string(n));
            Screen::Set(s.w, s.h, 160);
            keys::CharacterId.Set(n);
            Run("Gameplay", 5);
            Wait(3);  // the start-up zoom and its glide are over
            const float w = float(Screen::width()), h = float(Screen::height());
            const ScreenBox box = OnScreen(AreaFraming::PictureBox(*painter()));
            EXPECT_TRUE((ScreenBox{0, 0, w, h}.Contains(box)));
            float captionBottom = 0;
            for (const auto& [name, c] : Controls()) {
                if (name == "ColorsPallet" || name == "CompleteBtn") continue;  // not shown while tracing
                EXPECT_FALSE(box.Overlaps(c)) << "the picture runs under " << name;
                if (name == "Caption") captionBottom = c.bottom;
            }
            // A segment along the top holds the pen up there: its body stays below the caption.
            EXPECT_GE(box.top, captionBottom + AreaFraming::kPenRise * h - 0.5f);
            for (Camera* other : {lm()->penCamera.get(), lm()->particleCamera.get()})
                EXPECT_FLOAT_EQ(other->orthographicSize, lm()->mainCamera->orthographicSize);
        }
}

TEST(AreaFraming, ControlsThatLeaveNoRoomStillLeaveAThirdOfTheScreen) {
    // A caption that reaches the palette: the picture gets the middle third.
    ScreenBox b = AreaFraming::FreeBetween({{0, 0, 540, 500}}, {{0, 480, 540, 200}}, 540, 960);
    EXPECT_NEAR(b.height(), 320, 0.5f);
    EXPECT_GE(b.top, 0);
    // No controls: the whole screen less the margins, wider at the sides (room for the finger).
    b = AreaFraming::FreeBetween({}, {}, 1536, 2048);
    EXPECT_NEAR(b.left, 1536 * AreaFraming::kSideShare, 0.5f);
    EXPECT_NEAR(b.bottom, 2048 - 16 * 2048 / 960.0f, 0.5f);
}

}  // namespace
