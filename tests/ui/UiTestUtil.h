/*
 * Builds a small UI scene for each test and drives it one frame at a time. Setup makes the world
 * current, registers the event system and creates the canvas that the helpers use as their default
 * parent. Tests then add rectangles or images and send pointer states, which go through the
 * world's input and are followed by one world step.
 */
#pragma once
// A 540x960 screen with one canvas, the pointer routed as the platform does it.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace cb::testing {

struct UiFixture : ::testing::Test {
    World world;
    EventSystem events;
    SceneRenderer renderer;
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;

    void SetUp() override {
        world.MakeCurrent();
        Screen::Set(540, 960, 160);
        world.AddSystem(&events);
        canvasObj = world.CreateObject("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so events goes before world; it is unregistered
        // here while both still exist.
        world.RemoveSystem(&events);
        // Screen is set through a static call, so a size changed inside a test would otherwise
        // outlast this fixture.
        Screen::Set(540, 960, 160);
    }

    // A child rectangle: anchors, anchored position and size in canvas units.
    GameObject* Ui(const std::string& name, GameObject* parent, Vec2 amin, Vec2 amax, Vec2 pos, Vec2 size) {
        // A null parent means the canvas object, which exists only once SetUp has run.
        GameObject* g = world.CreateObject(name, parent ? parent : canvasObj);
        auto* rt = g->AddComponent<RectTransform>();
        rt->anchorMin = amin;
        rt->anchorMax = amax;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return g;
    }
    Image* Img(const std::string& name, GameObject* parent, Vec2 pos, Vec2 size, Color c = Color::White()) {
        // Minimum and maximum anchors coincide at the parent's midpoint, 0.5 on both axes.
        GameObject* g = Ui(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
        auto* img = g->AddComponent<Image>();
        img->color = c;
        return img;
    }

    // One frame with the pointer as the platform would report it.
    void Frame(bool down, bool up, bool held, Vec2 pos, float dt = 1.0f / 60) {
        auto& p = world.input.pointer;
        p.down = down;
        p.up = up;
        p.held = held;
        p.position = pos;
        // Derived from held, so a release frame has up set and a touch count of 0.
        p.touchCount = held ? 1 : 0;
        world.Step(dt);
    }
    // Takes two steps, press then release at the same point, advancing 2/60 s in total.
    void Tap(Vec2 pos) {
        Frame(true, false, true, pos);
        Frame(false, true, false, pos);
    }
};

}  // namespace cb::testing
