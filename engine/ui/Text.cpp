/*
 * Turns a label into one draw command. The rectangle's transform to the screen is split in two:
 * its scale goes into the glyph size and the text box, the rest into the command's matrix. The
 * fallback font lookup and the JSON dump stand apart from that path.
 */
#include "engine/ui/Text.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace cb {

const std::string& Text::DefaultFontFile() {
    // Worked out once, on the first call; the result is an empty string when none of the
    // candidates is a regular file.
    static const std::string file = [] {
        const char* candidates[] = {
            "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
            "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf",
            "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        };
        std::error_code ec;
        for (const char* c : candidates)
            if (std::filesystem::is_regular_file(c, ec)) return std::string(c);
        return std::string();
    }();
    return file;
}

void Text::Emit(DrawList& out, float) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Affine2 m = rt->LocalToScreen();
    float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
    // A label scaled to nothing on either axis is skipped, which also keeps the divisions below
    // away from zero.
    if (sx <= 0 || sy <= 0) return;
    Rect r = rt->rect();
    // The scale is divided out because size and box carry it already: at scale 2, font size 32
    // becomes 64 pixels and the matrix axes return to length 1.
    Affine2 toScreen = m * Affine2{1 / sx, 0, 0, 1 / sy, 0, 0};
    DrawText t;
    t.text = text;
    t.font = font;
    t.pixelSize = int(std::lround(float(fontSize) * sy));
    t.anchor = int(alignment);
    t.wrap = wrap;
    t.spacing = lineSpacing;
    t.box = {r.x * sx, r.y * sy, r.w * sx, r.h * sy};
    t.toScreen = {toScreen.a, toScreen.b, toScreen.c, toScreen.d, toScreen.tx, toScreen.ty};
    t.color = DrawColor();
    out.Text(std::move(t));
}

void Text::DumpInto(nlohmann::json& out) const {
    out["text"] = text;
    out["color"] = {color.r, color.g, color.b, color.a};
}

}  // namespace cb
