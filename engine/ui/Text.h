#pragma once
// A text label in a UI rectangle, wrapped at the rectangle's width, placed by its alignment.
#include <string>

#include "engine/ui/Graphic.h"

namespace cb {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 32;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1;
    std::string font;  // a .ttf file; empty: the game's rounded font

    static const std::string& DefaultFontFile();

    void Emit(DrawList& out, float frameHeight) const override;
    void DumpInto(nlohmann::json& out) const override;
};

}  // namespace cb
