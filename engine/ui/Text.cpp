#include "engine/ui/Text.h"

#include <filesystem>
#include <nlohmann/json.hpp>

namespace cb {

const std::string& Text::DefaultFontFile() {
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

void Text::DumpInto(nlohmann::json& out) const {
    out["text"] = text;
    out["color"] = {color.r, color.g, color.b, color.a};
}

}  // namespace cb
