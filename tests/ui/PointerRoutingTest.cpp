#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ScrollRect.h"
#include "tests/ui/UiTestUtil.h"

using namespace cb;
using namespace cb::testing;

namespace {
std::vector<std::string> g_log;

struct PressProbe : Component, IPointerDownHandler, IPointerUpHandler {
    std::string tag;
    explicit PressProbe(std::string t) : tag(std::move(t)) {}
    void OnPointerDown(PointerEventData&) override { g_log.push_back(tag + ".down"); }
    void OnPointerUp(PointerEventData&) override { g_log.push_back(tag + ".up"); }
};
struct UpdateProbe : Component {
    void Update() override { g_log.push_back("update"); }
};
}  // namespace

struct Routing : UiFixture {
    void SetUp() override {
        UiFixture::SetUp();
        g_log.clear();
    }
};

TEST_F(Routing, DownAndUpReachTheTopmostRaycastTargetBeforeUpdates) {
    world.CreateObject("probe")->AddComponent<UpdateProbe>();
    Image* back = Img("back", nullptr, {0, 0}, {300, 300});
    back->gameObject()->AddComponent<PressProbe>("back");
    Image* front = Img("front", nullptr, {0, 0}, {100, 100});  // later sibling: drawn on top
    front->gameObject()->AddComponent<PressProbe>("front");
    Vec2 centre{270, 480};
    Tap(centre);
    EXPECT_EQ(g_log, (std::vector<std::string>{"front.down", "update", "front.up", "update"}));

    g_log.clear();
    front->raycastTarget = false;  // a picture that lets touches through
    Tap(centre);
    EXPECT_EQ(g_log, (std::vector<std::string>{"back.down", "update", "back.up", "update"}));

    g_log.clear();
    Tap({10, 10});  // nothing there
    EXPECT_EQ(g_log, (std::vector<std::string>{"update", "update"}));
}

TEST_F(Routing, ButtonsClickOnReleaseInsideTheSamePressedButton) {
    int clicks = 0, other = 0;
    Image* bi = Img("button", nullptr, {0, 0}, {200, 100});
    auto* button = bi->gameObject()->AddComponent<Button>();
    button->AddListener([&] { ++clicks; });
    // A label on the button takes the raycast; the press climbs to the button.
    Image* icon = Img("icon", bi->gameObject(), {0, 0}, {50, 50});
    (void)icon;
    Image* oi = Img("other", nullptr, {0, 300}, {200, 100});
    oi->gameObject()->AddComponent<Button>()->AddListener([&] { ++other; });

    Tap({270, 480});
    EXPECT_EQ(clicks, 1);

    Frame(true, false, true, {270, 480});
    Frame(false, false, true, {300, 480});  // moved but still over it
    Frame(false, true, false, {300, 480});
    EXPECT_EQ(clicks, 2);

    Frame(true, false, true, {270, 480});
    Frame(false, true, false, {270, 180});  // released over the other button
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(other, 0);

    button->interactable = false;
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
    button->interactable = true;
    button->SetEnabled(false);  // a disabled button component takes no clicks either
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
    button->SetEnabled(true);
    CanvasGroup* group = canvasObj->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
    group->blocksRaycasts = true;
    Tap({270, 480});
    EXPECT_EQ(clicks, 3);
}

TEST_F(Routing, AClickThatDestroysItsButtonIsSafe) {
    Image* bi = Img("button", nullptr, {0, 0}, {200, 100});
    auto* button = bi->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] {
        ++clicks;
        world.Destroy(bi->gameObject());
    });
    button->AddListener([&] { ++clicks; });
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
}

struct Scrolling : UiFixture {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    int tileClicks = 0;
    void SetUp() override {
        UiFixture::SetUp();
        // A 400x600 view over 2000 units of tiles; the content's top sits at the view's top.
        GameObject* view = Img("view", nullptr, {0, 0}, {400, 600})->gameObject();
        view->AddComponent<RectMask2D>();
        scroll = view->AddComponent<ScrollRect>();
        GameObject* c = Ui("content", view, {0, 1}, {1, 1}, {0, 0}, {0, 2000});
        content = c->GetComponent<RectTransform>();
        content->pivot = {0.5f, 1};
        scroll->content = content;
        Image* tile = Img("tile", c, {0, 0}, {300, 200});
        auto* rt = tile->rectTransform();
        rt->anchorMin = rt->anchorMax = {0.5f, 1};
        rt->anchoredPosition = {0, -150};
        tile->gameObject()->AddComponent<Button>()->AddListener([this] { ++tileClicks; });
    }
    void Drag(Vec2 from, Vec2 to, int steps) {
        Frame(true, false, true, from);
        for (int i = 1; i <= steps; ++i) Frame(false, false, true, from + (to - from) * (float(i) / float(steps)));
        Frame(false, true, false, to);
    }
};

TEST_F(Scrolling, DragMovesTheContentGlidesAndStopsAndCancelsTheTap) {
    // The tile's centre is 150 below the view's top (view top at y=180 on screen).
    Drag({270, 330}, {270, 130}, 5);  // finger up by 200 pixels: content up by 200 units
    float afterDrag = content->anchoredPosition.y;
    EXPECT_NEAR(afterDrag, 200, 25);
    EXPECT_EQ(tileClicks, 0);  // the drag started on the tile but is not a tap
    for (int i = 0; i < 30; ++i) Frame(false, false, false, {270, 130});
    float glided = content->anchoredPosition.y;
    EXPECT_GT(glided, afterDrag + 10);  // inertia carried it on
    for (int i = 0; i < 300; ++i) Frame(false, false, false, {270, 130});
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
    float rest = content->anchoredPosition.y;
    Frame(false, false, false, {270, 130});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, rest);
    EXPECT_LE(rest, 1400.01f);  // 2000 of content in a 600 view
}

TEST_F(Scrolling, PulledPastTheTopItSpringsBackAndTheScrollPositionIsSettable) {
    Drag({270, 400}, {270, 600}, 4);  // pull down at the top
    EXPECT_LT(content->anchoredPosition.y, 0);
    EXPECT_GT(content->anchoredPosition.y, -200);  // rubber band: less than the finger moved
    for (int i = 0; i < 120; ++i) Frame(false, false, false, {270, 600});
    EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);

    content->anchoredPosition.y = 700;  // restored scroll position
    Frame(false, false, false, {0, 0});
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 700);
    Tap({270, 330});  // the tile has scrolled away: nothing under the view's top
    EXPECT_EQ(tileClicks, 0);
    content->anchoredPosition.y = 0;
    Tap({270, 330});
    EXPECT_EQ(tileClicks, 1);
}
