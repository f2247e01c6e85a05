#include "scenes/UiBlocks.h"

#include "engine/core/Resources.h"
#include "engine/ui/RectTransform.h"

namespace cb {

std::shared_ptr<Sprite> LoadUiSprite(const std::string& path) {
    if (!ImageCodec::Installed() || Resources::FindFile(path, {".png"}).empty()) return nullptr;
    return Resources::Load<Sprite>(path);
}

GameObject* UiRect(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    GameObject* g = w.CreateObject(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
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

Text* UiText(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
             const std::string& text, int fontSize, Color color) {
    auto* t = UiRect(w, parent, name, anchor, pos, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

}  // namespace cb
