/*
 * Draws a gallery tile from the stored settings and handles a tap on it. SetValues runs on each
 * enable, collects the tile's children by index and branches on the stored completed flag; an
 * unfinished tile ends in SetImage, which fills in the progress. LoadGalleryCharacter branches on
 * the same flag, to a retry or to loading the gallery scene. Sprites go by the number in the
 * object name, stored settings by x, so the two must be set up to agree.
 */
#include "game/gallery/GalleryHelper.h"
#include "game/flow/PlayContext.h"

#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/LevelManager.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

GameObject* BarGroup(const Ref<Image>& bar) { return bar ? bar->gameObject()->parent() : nullptr; }

}  // namespace

// The whole name must parse: "12" gives 12, while "12a", " 12", an empty name or a number too
// large for int give nothing.
std::optional<int> GalleryHelper::PictureNumber() const {
    const std::string& name = gameObject()->name;
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    if (name.empty() || ec != std::errc{} || end != name.data() + name.size()) return std::nullopt;
    return n;
}

int GalleryHelper::RoundedPercent(float p) {
    const float v = p * 100.0f;
    float r = std::round(v);  // halves away from zero...
    // std::round takes a half away from zero, so an odd result is moved back by one. 0.125 becomes
    // 12.5, rounds to 13 and drops to 12; 0.375 becomes 37.5, rounds to 38 and stays.
    if (std::fabs(v - std::trunc(v)) == 0.5f && std::fmod(r, 2.0f) != 0.0f) r -= std::copysign(1.0f, v);  // ...to even
    return int(r);
}

void GalleryHelper::OnEnable() {
    keys::AdPlayedGallery(x).Set(1);
    SetValues();
}

// Looks for the file before loading, so a missing picture is logged and the tile keeps its current
// sprite.
void GalleryHelper::SetSprite(const std::string& path) {
    if (!myImageHolder) return;
    if (Resources::FindFile(path, {".png"}).empty()) {
        Log::Error("Gallery: no sprite at " + path);
        return;
    }
    if (auto sprite = Resources::Load<Sprite>(path)) myImageHolder->sprite = sprite;
}

void GalleryHelper::SetValues() {
    GameObject* tile = gameObject();
    if (!myImageHolder) {
        myImageHolder = tile->GetComponent<Image>();
        // Taken only when the image is first looked up, before SetSprite below can replace the
        // sprite the tile came with.
        if (myImageHolder) myImage = myImageHolder->sprite;
    }
    GameObject* border = tile->GetChild(0);
    borderImage = border ? border->GetComponent<Image>() : nullptr;
    Tick = tile->GetChild(1);
    getButton = tile->GetChild(2);
    LockObj = tile->GetChild(3);

    const std::optional<int> n = PictureNumber();
    if (!n) Log::Error("Gallery: tile '" + tile->name + "' is not named by its picture number; its sprites stay");

    // A finished tile returns early, leaving the get button, the lock and the percentage text as
    // they were.
    if (keys::GalleryCompleted(x).Get() == 1) {
        SetActive(BarGroup(FilledImage), false);
        SetActive(Tick.get(), true);
        if (n) SetSprite(names::GalleryColored(*n));
        if (borderImage) borderImage->gameObject()->SetActive(false);
        return;
    }
    SetActive(Tick.get(), false);
    if (n) SetSprite(names::GalleryUncolored(*n));
    if (borderImage) borderImage->gameObject()->SetActive(false);
    SetActive(tile->GetChild(tile->childCount() - 1), true);
    if (GameObject* group = BarGroup(FilledImage)) {
        // If the group is a direct child of the tile, it has to sit after index 3 already; moving
        // it from further forward would shift the children that the next SetValues fetches by
        // index.
        group->SetAsLastSibling();
        group->SetActive(true);
    }
    SetActive(getButton.get(), false);
    SetActive(LockObj.get(), false);
    SetImage();
}

void GalleryHelper::SetImage() {
    // A fraction where 1 is complete: 0.5 fills half the bar and reads "50%".
    const float p = keys::GalleryPercentage(x).Get();
    if (p > 0) SetActive(BarGroup(FilledImage), true);
    if (FilledImage) FilledImage->fillAmount = p;
    if (percentage) percentage->text = std::to_string(RoundedPercent(p)) + "%";
}

// A finished picture stays on this screen and only offers the retry. For an unfinished one the
// choice and the scroll position go into stored settings, all written before the scene load is
// requested.
void GalleryHelper::LoadGalleryCharacter() {
    if (keys::GalleryCompleted(x).Get() == 1) {
        keys::CharacterToRetry.Set(x);
        const std::optional<int> n = PictureNumber();
        if (!n) {
            Log::Error("Gallery: tile '" + gameObject()->name + "' has no picture number to retry");
            return;
        }
        // Names count from 1 and the retry index from 0, so the tile named "1" passes 0.
        if (UIManager* screen = play::Screen()) screen->SetGalleryRetry(*n - 1);
        return;
    }
    SetActive(ClickBlock.get(), true);
    // Stops every running tween, not just those of this tile.
    Tweens().KillAll();
    keys::GallerySelected.Set(1);
    keys::GalleryCharacterIndex.Set(x);
    LevelManager* lm = play::Level();
    // Without a level or its gallery content, the stored scroll position is 0.
    keys::GallerySelectedPos.Set(lm && lm->galleryContent ? lm->galleryContent->anchoredPosition.y : 0.0f);
    keys::GalleryCharacterFBEvent.Set(FireBaseValue);
    SceneManager::LoadSceneAsync(names::kGalleryScene);
}

}  // namespace cb
