#pragma once
// The frame-time overlay: a small label along the top of the screen with the smoothed frame time
// and the frame rate. One for the whole run; a second one destroys itself. Not part of a normal
// run: the app adds it when asked to show frame times.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Text.h"

namespace cb {

class FPSDisplay : public Component {
public:
    struct Style {
        TextAnchor alignment = TextAnchor::UpperLeft;
        int fontSize = 0;  // pixels
        Color textColor = Color::White();
    };

    static inline FPSDisplay* Instance = nullptr;

    TextAnchor fpsAnchor = TextAnchor::UpperLeft;
    Color color{1, 0, 0, 1};
    int fontSize = 3;     // in fiftieths of the screen height
    float deltaTime = 0;  // smoothed, seconds
    bool SetCustomFrames = false;
    int frameRate = 60;
    Rect rect;  // screen pixels, top-left origin
    Style style;
    float msec = 0;
    float fps = 0;
    // {0} milliseconds, {1} frames per second; ":0.0" keeps one decimal, ":0." none.
    std::string format = "{0:0.0} ms ({1:0.} fps)";

    // The text the label shows now.
    std::string Label() const;
    // The format filled in: {N} or {N:0.00}-style placeholders over the given numbers.
    static std::string Format(const std::string& format, float a, float b);

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace cb
