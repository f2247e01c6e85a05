#pragma once
// Building blocks and colours the scene builders share: sprites by resource path, anchored
// rectangles, images, labels, buttons, panels, bars and the button actions that call a component.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"

namespace cb {

class Button;
class Image;
class UIManager;

// ---------------------------------------------------------------- colours

constexpr Color UiShade(float alpha) { return {0.08f, 0.10f, 0.16f, alpha}; }
constexpr Color UiFaded(Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
// `top` drawn over the opaque `under`.
constexpr Color UiOver(Color top, Color under) {
    return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
            top.b * top.a + under.b * (1 - top.a), 1};
}

inline constexpr Color kUiPaper{0.98f, 0.97f, 0.93f, 1};        // the background the play is drawn on
inline constexpr Color kUiInk{0.16f, 0.17f, 0.24f, 1};          // texts on paper and cards
inline constexpr Color kUiSoftInk{0.36f, 0.38f, 0.46f, 1};      // second-rank texts
inline constexpr Color kUiCard = Color::White();                // cards and dialogs
inline constexpr Color kUiButton{1.0f, 0.80f, 0.25f, 1};        // buttons without an icon, accents
inline constexpr Color kUiGood{0.36f, 0.70f, 0.30f, 1};         // done, ticks, progress fills
inline constexpr Color kUiTrack{0.85f, 0.85f, 0.82f, 1};        // the empty part of a bar
inline constexpr Color kUiQuiet{0.86f, 0.84f, 0.78f, 1};        // second-rank buttons, the loader's track
inline constexpr Color kUiPanel = UiShade(0.92f);               // full-screen panels
inline constexpr Color kUiDim = UiShade(0.75f);                 // the shade behind a dialog
inline constexpr Color kUiScreen = UiOver(kUiPanel, kUiPaper);  // a panel's look, opaque

// ---------------------------------------------------------------- sizes shared by screens

inline constexpr Vec2 kUiIconButton{76, 76};       // the corner buttons of the play screen and its panels
inline constexpr float kUiCornerInset = 56;        // their centre's distance from the screen's edges
inline constexpr float kUiScreenTitleY = -60;      // a screen panel's title, from its top
inline constexpr float kUiScreenContentTop = 140;  // where a screen panel's list starts, from its top
inline constexpr float kUiBottomRowY = 64;         // the bottom row: the pen button, retry, forward and undo

// ---------------------------------------------------------------- blocks

// Sprites need an image codec; headless runs without one simply show flat rectangles.
std::shared_ptr<Sprite> LoadUiSprite(const std::string& path);
// A rectangle anchored at one point of its parent.
GameObject* UiRect(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
// A rectangle covering its parent.
GameObject* UiStretched(World& w, GameObject* parent, const std::string& name);
// An image on `g`: a flat colour, or the sprite at its own aspect where one is given.
Image* UiImage(GameObject* g, Color color, const std::string& sprite = "");
// A line of text in its own rectangle that lets presses through.
Text* UiText(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
             const std::string& text, int fontSize, Color color = kUiInk);
// An icon button, or a coloured one with a caption where the icon cannot be drawn.
Button* UiButton(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                 const std::string& icon, const std::string& caption, std::function<void()> onClick);
// An icon on a light round plate: for the dark-drawn icons (the back arrow) on a dark screen.
Button* UiPlateButton(World& w, GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size,
                      const std::string& icon, std::function<void()> onClick);
// A flat button with a caption always written on it.
Button* UiTextButton(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size,
                     const std::string& caption, Color fill, Color ink, std::function<void()> onClick);
// A shaded panel over the whole screen, off until something opens it; the play shows through.
GameObject* UiPanel(World& w, GameObject* parent, const std::string& name);
// The same for a screen of its own (a list with a back button): opaque, so none of the play
// screen's controls shows beside or under its own.
GameObject* UiScreenPanel(World& w, GameObject* parent, const std::string& name);
// A horizontal bar centred at `pos`: its track, and the fill it returns (empty at first).
Image* UiBar(World& w, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Color fill);

// ---------------------------------------------------------------- actions

// A button action on a component; does nothing once the component has gone.
template <class T>
std::function<void()> UiCall(T* target, void (T::*action)()) {
    Ref<T> ref(target);
    return [ref, action] {
        if (T* t = ref.get()) (t->*action)();
    };
}
// A button action on the gameplay screen of the moment, whichever scene made it.
std::function<void()> CallScreen(void (UIManager::*action)());
// The gameplay screen this scene's build just made (a surviving older one may still exist).
UIManager* NewestScreen(World& w);

}  // namespace cb
