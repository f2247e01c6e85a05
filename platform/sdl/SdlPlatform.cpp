#include "platform/sdl/SdlPlatform.h"

#include "engine/platform/Screen.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/audio/HeadlessAudio.h"
#include "engine/core/Log.h"
#include "engine/platform/Letterbox.h"
#include "platform/assets/AssetBackends.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlGeometryBackend.h"

namespace cb {

namespace {

// The game reads no typed text, yet SDL's X11 start opens an input method, and X then parses its
// compose table (thousands of lines for a UTF-8 locale), a good part of the window's start. For
// that start only the table is an empty file; the player's own setting, if any, is kept, and
// programs started later (the browser) get the environment as it was.
class NoComposeTable {
public:
    NoComposeTable() {
#if defined(__linux__) && !defined(__ANDROID__)
        set_ = SDL_getenv("XCOMPOSEFILE") == nullptr && setenv("XCOMPOSEFILE", "/dev/null", 0) == 0;
#endif
    }
    ~NoComposeTable() {
        if (set_) unsetenv("XCOMPOSEFILE");
    }
    NoComposeTable(const NoComposeTable&) = delete;
    NoComposeTable& operator=(const NoComposeTable&) = delete;

private:
    bool set_ = false;
};

// SDL's video start, without the compose table.
int InitVideo() {
    NoComposeTable noCompose;
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

class SdlPlatform : public Platform {
public:
    ~SdlPlatform() override {
        Detach();
        gpu_ = nullptr;
        renderer_.SetBackend(nullptr);  // its textures belong to the SDL renderer
        if (AudioDevice::Current() == &audio_ || AudioDevice::Current() == &silent_) AudioDevice::SetCurrent(nullptr);
        audio_.Close();
        if (texture_) SDL_DestroyTexture(texture_);
        if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    bool isHeadless() const override { return false; }

    bool Open(const PlatformConfig& cfg, std::string& error) override {
        InstallAssetBackends();
        aspectW_ = std::max(1, cfg.width);
        aspectH_ = std::max(1, cfg.height);
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // fingers come as fingers, not as a mouse too
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
        if (InitVideo() != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return false;
        }
        // Without a display SDL falls back to a driver that shows nothing. That is no window for
        // a player; only a run that asked for such a driver (the tests) gets one.
        const char* driver = SDL_GetCurrentVideoDriver();
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        if (driver && (std::string(driver) == "offscreen" || std::string(driver) == "dummy") &&
            !(asked && std::string(asked) == driver)) {
            error = "no display server";
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        window_ = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                                   cfg.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 90, 160);
        // A frame drawn in software is shown one to one: SDL's own software renderer does that
        // on the window's own surface without the GPU driver, whose start (a GL context) would
        // hold up the first frame.
        std::string renderer = cfg.renderer;
        if (renderer.empty() && !HasGpu()) {
            renderer = "cpu";
            softwareWhy_ = "no GPU here";
        }
        if (renderer == "cpu") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        else sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!sdlRenderer_) {
            error = std::string("cannot draw in the window: ") + SDL_GetError();
            return false;
        }
        ChooseBackend(renderer);
        dpiOverride_ = cfg.dpi;
        UpdateLayout();

        // The sound output opens beside the first frames (SdlAudio.h); silent until it is there.
        audio_.Open();
        AudioDevice::SetCurrent(&audio_);
        last_ = Clock::now();
        nextFrame_ = last_;
        return true;
    }

    float FrameTime(float) override {
        auto now = Clock::now();
        float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return std::clamp(dt, 0.0001f, 0.1f);
    }

    void Present() override {
        if (gpu_) gpu_->Present({box_.x, box_.y, box_.w, box_.h});
        else PresentSoftwareFrame();
        // Cap at the target frame rate.
        int fps = world_ ? world_->time.targetFrameRate : 60;
        if (fps > 0) {
            auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            nextFrame_ += period;
            auto now = Clock::now();
            if (nextFrame_ < now - period) nextFrame_ = now;  // fell behind: do not race to catch up
            if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
        }
    }

    AudioDevice& Audio() override {
        return AudioDevice::Current() == &audio_ ? static_cast<AudioDevice&>(audio_)
                                                 : static_cast<AudioDevice&>(silent_);
    }

private:
    // Without a GPU render node (Linux: /dev/dri/renderD*, usable by us), SDL's accelerated
    // renderer is GL drawn by the driver in software: slower to start and to draw than our own
    // rasteriser, so the default is then ours.
    static bool HasGpu() {
#if defined(__linux__) && !defined(__ANDROID__)
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
            if (e.path().filename().string().rfind("renderD", 0) == 0 && access(e.path().c_str(), R_OK | W_OK) == 0)
                return true;
        return false;
#else
        return true;
#endif
    }

    // The GPU draws when SDL's renderer is accelerated and was not declined; else the frame is
    // rasterised in memory and shown as one texture.
    void ChooseBackend(const std::string& asked) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdlRenderer_, &info);
        std::string driver = info.name ? info.name : "unknown";
        if (asked == "cpu") {
            Log::Info("Drawing in software (" + softwareWhy_ + "); shown through the " + driver + " renderer");
            return;
        }
        std::string why;
        auto gpu = SdlGeometryBackend::Create(sdlRenderer_, why);
        if (!gpu) {
            Log::Info("Drawing in software: " + why);
            return;
        }
        gpu_ = gpu.get();
        renderer_.SetBackend(std::move(gpu));
        Log::Info("Drawing with the GPU through the " + driver + " renderer");
    }

    void PresentSoftwareFrame() {
        const Texture2D& f = renderer_.frame();
        if (f.width > 0 && f.height > 0) {
            if (!texture_ || texW_ != f.width || texH_ != f.height) {
                if (texture_) SDL_DestroyTexture(texture_);
                texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, f.width,
                                             f.height);
                texW_ = f.width;
                texH_ = f.height;
            }
            if (texture_) SDL_UpdateTexture(texture_, nullptr, f.pixels.data(), f.width * 4);
        }
        SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
        SDL_RenderClear(sdlRenderer_);
        if (texture_) {
            SDL_Rect dst{box_.x, box_.y, box_.w, box_.h};
            SDL_RenderCopy(sdlRenderer_, texture_, nullptr, &dst);
        }
        SDL_RenderPresent(sdlRenderer_);
    }

protected:
    void PollNative(InputState& in) override {
        audio_.Poll();
        // The game keeps the display on while it runs (SDL's screensaver switch).
        if (bool awake = Screen::sleepTimeout() == Screen::NeverSleep; awake != keepAwake_) {
            keepAwake_ = awake;
            awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        }
        SDL_Event e;
        PointerState& p = in.pointer;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: in.quitRequested = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                        UpdateLayout();
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) in.quitRequested = true;
                    // A minimised window is a paused app: components hear it and the settings are saved.
                    if (world_ && e.window.event == SDL_WINDOWEVENT_MINIMIZED) world_->SetPaused(true);
                    if (world_ && e.window.event == SDL_WINDOWEVENT_RESTORED) world_->SetPaused(false);
                    break;
                case SDL_APP_WILLENTERBACKGROUND:
                    if (world_) world_->SetPaused(true);
                    break;
                case SDL_APP_DIDENTERFOREGROUND:
                    if (world_) world_->SetPaused(false);
                    break;
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) in.backPressed = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                    if (Vec2 g; ToGame(WindowToDrawable(float(e.button.x), float(e.button.y)), g)) {
                        p.position = g;
                        if (!p.held) p.down = true;
                        p.held = true;
                        p.touchCount = 1;
                        mouseHeld_ = true;
                    }
                    break;
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    if (Vec2 g; fingers_.empty() && ToGame(WindowToDrawable(float(e.motion.x), float(e.motion.y)), g))
                        p.position = g;
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseHeld_) break;
                    if (Vec2 g; ToGame(WindowToDrawable(float(e.button.x), float(e.button.y)), g)) p.position = g;
                    mouseHeld_ = false;
                    if (p.held) p.up = true;
                    p.held = false;
                    p.touchCount = 0;
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: Finger(e.tfinger, in); break;
                default: break;
            }
        }
    }

private:
    using Clock = std::chrono::steady_clock;

    void Finger(const SDL_TouchFingerEvent& f, InputState& in) {
        PointerState& p = in.pointer;
        Vec2 g;
        bool inside = ToGame({f.x * float(drawW_), f.y * float(drawH_)}, g);
        if (f.type == SDL_FINGERDOWN) {
            if (!inside) return;  // a touch on the bars does nothing
            if (!in.multiTouchEnabled && !fingers_.empty()) return;
            fingers_.push_back(f.fingerId);
            if (fingers_.size() == 1) {
                p.position = g;
                if (!p.held) p.down = true;
                p.held = true;
            }
        } else {
            auto it = std::find(fingers_.begin(), fingers_.end(), f.fingerId);
            if (it == fingers_.end()) return;
            bool primary = it == fingers_.begin();
            if (primary && inside) p.position = g;
            if (f.type == SDL_FINGERUP) {
                fingers_.erase(it);
                if (primary) {
                    if (p.held) p.up = true;
                    p.held = false;
                    fingers_.clear();  // the next finger down starts a new press
                }
            }
        }
        p.touchCount = int(fingers_.size());
    }

    Vec2 WindowToDrawable(float x, float y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        return {x * float(drawW_) / float(std::max(1, ww)), y * float(drawH_) / float(std::max(1, wh))};
    }
    bool ToGame(Vec2 drawable, Vec2& game) const { return box_.ToGame(drawable, game); }

    void UpdateLayout() {
        SDL_GetRendererOutputSize(sdlRenderer_, &drawW_, &drawH_);
        box_ = Letterbox::Fit(drawW_, drawH_, aspectW_, aspectH_);
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        float dpi = dpiOverride_;
        if (dpi <= 0) {
            float ddpi = 0;
            int display = SDL_GetWindowDisplayIndex(window_);
            if (SDL_GetDisplayDPI(display < 0 ? 0 : display, &ddpi, nullptr, nullptr) != 0 || ddpi <= 0) ddpi = 96;
            dpi = ddpi * float(drawW_) / float(std::max(1, ww));
        }
        SetScreen(std::max(1, box_.w), std::max(1, box_.h), dpi);
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SdlGeometryBackend* gpu_ = nullptr;  // the scene renderer's backend when the GPU draws
    int texW_ = 0, texH_ = 0;
    int drawW_ = 0, drawH_ = 0;
    int aspectW_ = 9, aspectH_ = 16;
    float dpiOverride_ = 0;
    Letterbox box_;
    std::vector<SDL_FingerID> fingers_;
    bool keepAwake_ = false;
    bool mouseHeld_ = false;
    std::string softwareWhy_ = "asked for";
    SdlAudio audio_;
    HeadlessAudio silent_;
    Clock::time_point last_, nextFrame_;
};

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform() { return std::make_unique<SdlPlatform>(); }

}  // namespace cb
