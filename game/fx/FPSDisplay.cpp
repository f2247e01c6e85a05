/*
 * Averages the frame time, turns it into milliseconds and frames per second, and draws both as a
 * label. Update feeds the average, and LateUpdate derives msec and fps from it before Label
 * formats them. One instance survives scene changes; later ones destroy themselves in Start.
 */
#include "game/fx/FPSDisplay.h"
#include "game/ads/RewardedVideoOverlay.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Gui.h"

namespace cb {

// Fills {0} with a and {1} with b, with an optional pattern after a colon. For "{0:0.0} ms" and
// 16.66 the field is "0:0.0", the pattern "0.0" has one digit after its dot, and the result is
// "16.7 ms". A pattern without a dot rounds to a whole number.
std::string FPSDisplay::Format(const std::string& format, float a, float b) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        size_t close = c == '{' ? format.find('}', i) : std::string::npos;
        // Ordinary characters land here, and so does an opening brace that is never closed.
        if (close == std::string::npos) {
            out += c;
            continue;
        }
        std::string field = format.substr(i + 1, close - i - 1);
        size_t colon = field.find(':');
        std::string index = field.substr(0, colon);
        if (index != "0" && index != "1") {  // not ours: keep it as written
            // Only the brace is copied; the scan goes on right behind it, so the rest of the field
            // follows as plain text.
            out += c;
            continue;
        }
        float v = index == "0" ? a : b;
        char buf[64];
        if (colon == std::string::npos) {
            std::snprintf(buf, sizeof buf, "%g", double(v));
        } else {
            std::string pattern = field.substr(colon + 1);
            size_t dot = pattern.find('.');
            int decimals = 0;
            if (dot != std::string::npos)
                for (size_t k = dot + 1; k < pattern.size() && (pattern[k] == '0' || pattern[k] == '#'); ++k)
                    ++decimals;
            std::snprintf(buf, sizeof buf, "%.*f", decimals, double(v));
        }
        out += buf;
        // Continues at the closing brace, which the loop's increment then steps over.
        i = close;
    }
    return out;
}

void FPSDisplay::Start() {
    if (Instance && Instance != this) {
        world().Destroy(gameObject());
        return;
    }
    Instance = this;
    world().DontDestroyOnLoad(gameObject());
}

void FPSDisplay::OnEnable() {
    if (SetCustomFrames) Application::SetTargetFrameRate(frameRate);
    // One fiftieth of the screen height in whole pixels: 1080 gives 21, and a fontSize of 2 would
    // then draw at 42. It is worked out only on enabling, so a later change of screen size has no
    // effect until the next one.
    int u = Screen::height() / 50;
    rect = {0, 0, float(Screen::width()), float(u)};
    style.alignment = fpsAnchor;
    style.fontSize = fontSize * u;
    style.textColor = color;
}

// Moves a tenth of the way to the newest frame time, so one slow frame barely shows. It starts
// from 0: at a steady 20 ms the first values are 2 and 3.8 ms. Unscaled time keeps it independent
// of the game's time scale.
void FPSDisplay::Update() { deltaTime += (Time::unscaledDeltaTime() - deltaTime) * 0.1f; }

std::string FPSDisplay::Label() const { return Format(format, msec, fps); }

void FPSDisplay::LateUpdate() {
    if (Instance != this) return;  // a duplicate waiting to go
    msec = deltaTime * 1000;
    // Guards the division while the average is still 0.
    fps = deltaTime > 0 ? 1 / deltaTime : 0;
    // A rewarded video covers the whole screen, this label too.
    if (RewardedVideoOverlay* video = RewardedVideoOverlay::Instance; video && video->showing()) return;
    Gui::DrawLabel(rect, Label(), style.fontSize, style.textColor, style.alignment);
}

void FPSDisplay::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

}  // namespace cb
