/*
 * Makes the basic pieces that the screens are put together from. UiRect and UiStretched create the
 * object, UiImage and UiText put a graphic on it, and the button, panel and bar helpers combine
 * these. Art that can't be found gives a null sprite, and the button helpers then fall back to a
 * plain coloured block, with a caption where one was given.
 */
#include "scenes/UiBlocks.h"

#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"

namespace cb {

// Null tells the caller to fall back: there is no image codec, or no PNG at the path. A sprite
// already loaded is returned before the file search, so it needs no file to be found.
std::shared_ptr<Sprite> LoadUiSprite(const std::string& path) {
    if (!ImageCodec::Installed()) return nullptr;
    if (auto loaded = Resources::Loaded<Sprite>(path)) return loaded;
    if (Resources::FindFile(path, {".png"}).empty()) return nullptr;
    return Resources::Load<Sprite>(path);
}

GameObject* UiRect(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* g = w.CreateObject(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    // One point for both anchors keeps the rect at a fixed size instead of stretching with its
    // parent.
    rt->SetAnchors(anchor, anchor);
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return g;
}

GameObject* UiStretched(World& w, GameObject* parent, const std::string& name) {
    GameObject* g = w.CreateObject(name, parent);
    g->AddComponent<RectTransform>()->Stretch();
    return g;
}

Image* UiImage(GameObject* g, Color color, const std::string& sprite) {
    auto* img = g->AddComponent<Image>();
    img->color = color;
    if (!sprite.empty()) {
        img->sprite = LoadUiSprite(sprite);
        img->preserveAspect = true;
    }
    return img;
}

Text* UiText(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
             const std::string& text, int fontSize, Color color) {
    auto* t = UiRect(w, parent, name, anchor, pos, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

Button* UiButton(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                 const std::string& icon, const std::string& caption, std::function<void()> onClick) {
    GameObject* g = UiRect(w, parent, name, anchor, pos, size);
    Image* img = UiImage(g, kUiButton, icon);
    // White lets the icon keep its own colours. Without an icon the kUiButton colour stays as a
    // plain block, and the caption is added for that case alone.
    if (img->sprite) img->color = Color::White();
    auto* b = g->AddComponent<Button>();
    b->targetGraphic = img;
    if (onClick) b->AddListener(std::move(onClick));
    if (!caption.empty() && !img->sprite) UiText(w, g, "Label", {0.5f, 0.5f}, {0, 0}, size, caption, 30);
    return b;
}

Button* UiPlateButton(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                      const std::string& icon, std::function<void()> onClick) {
    GameObject* g = UiRect(w, parent, name, anchor, pos, size);
    Image* plate = UiImage(g, kUiPaper, names::SpriteArt("Swatch"));
    auto* b = g->AddComponent<Button>();
    b->targetGraphic = plate;
    if (onClick) b->AddListener(std::move(onClick));
    constexpr float kIconShare = 0.7f;
    // A 100 by 100 plate gets a 70 by 70 icon.
    GameObject* iconObj = UiRect(w, g, "Icon", {0.5f, 0.5f}, {0, 0}, {size.x * kIconShare, size.y * kIconShare});
    Image* img = UiImage(iconObj, Color::White(), icon);
    if (!img->sprite) img->color = kUiButton;
    // Presses over the icon must reach the plate, which is the button's graphic.
    img->raycastTarget = false;
    return b;
}

Button* UiTextButton(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                     const std::string& caption, Color fill, Color ink, std::function<void()> onClick) {
    GameObject* g = UiRect(w, parent, name, {0.5f, 0.5f}, pos, size);
    Image* img = UiImage(g, fill);
    auto* b = g->AddComponent<Button>();
    b->targetGraphic = img;
    if (onClick) b->AddListener(std::move(onClick));
    UiText(w, g, "Label", {0.5f, 0.5f}, {0, 0}, size, caption, 28, ink);
    return b;
}

// Starts hidden, so the caller can fill it before showing it with SetActive.
GameObject* UiPanel(World& w, GameObject* parent, const std::string& name) {
    GameObject* g = UiStretched(w, parent, name);
    UiImage(g, kUiPanel);
    g->SetActive(false);
    return g;
}

GameObject* UiScreenPanel(World& w, GameObject* parent, const std::string& name) {
    GameObject* g = UiStretched(w, parent, name);
    UiImage(g, kUiScreen);
    g->SetActive(false);
    return g;
}

// Returns the fill, not the track; the caller moves the bar through its fillAmount, from 0 for
// empty to 1 for full.
Image* UiBar(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color fill) {
    GameObject* track = UiRect(w, parent, name, {0.5f, 0.5f}, pos, size);
    UiImage(track, kUiTrack)->raycastTarget = false;
    Image* img = UiImage(UiRect(w, track, "Fill", {0.5f, 0.5f}, {0, 0}, size), fill);
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0;
    img->raycastTarget = false;
    return img;
}

// The screen is looked up at the press, not when the button is built, so a button can be made
// before its screen exists. A press with no screen does nothing.
std::function<void()> CallScreen(void (UIManager::*action)()) {
    return [action] {
        if (UIManager* ui = UIManager::Instance) (ui->*action)();
    };
}

// Relies on the world listing the newest screen last; null when there is none.
UIManager* NewestScreen(World& w) {
    auto all = w.FindObjectsOfType<UIManager>(true);
    return all.empty() ? nullptr : all.back();
}

}  // namespace cb
