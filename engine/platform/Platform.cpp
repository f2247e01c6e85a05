/*
 * Connects a world to the event system, the renderer and the input script. Attach registers two
 * member systems by address, so Detach must run while that world still exists; the destructor
 * calls it too.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

namespace cb {

Platform::~Platform() { Detach(); }

void Platform::Attach(World& world) {
    Detach();
    world_ = &world;
    world.AddSystem(&events_);
    world.AddSystem(&renderer_);
}

void Platform::Detach() {
    if (!world_) return;
    world_->RemoveSystem(&events_);
    world_->RemoveSystem(&renderer_);
    world_ = nullptr;
}

void Platform::SetScreen(int w, int h, float dpi) {
    screenW_ = w;
    screenH_ = h;
    dpi_ = dpi;
    Screen::Set(w, h, dpi);
}

void Platform::PumpEvents(World& world) {
    InputState& in = world.input;
    // These flags last one frame, so they are cleared before native input and then the script can
    // raise them; held carries over.
    in.pointer.down = in.pointer.up = false;
    in.backPressed = false;
    PollNative(in);
    if (!script_.empty()) script_.Apply(world.time.frameCount + 1, in.pointer);
    Screen::Set(screenW_, screenH_, dpi_);
}

bool Platform::LoadInputScript(const std::string& path) {
    std::vector<std::string> errors;
    bool ok = script_.LoadFile(path, errors);
    for (auto& e : errors) Log::Error("Input script " + path + ": " + e);
    return ok;
}

bool Platform::SaveScreenshot(const std::string& path) const { return ImageCodec::SavePng(renderer_.frame(), path); }

}  // namespace cb
