#include "platform/assets/TextRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>

namespace cb {

namespace {
// 26.6 fixed point to whole pixels.
int Floor26(long v) { return int((v & -64) / 64); }
int Ceil26(long v) { return Floor26(v + 63); }
// White without cover: bytes R, G, B, A = 255, 255, 255, 0.
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
}  // namespace

struct TextRasterizer::Face {
    FT_Face face = nullptr;
    hb_font_t* shaper = nullptr;
    int height = 0, ascent = 0;
    // A glyph's box from its hinted metrics, by glyph index.
    struct Box {
        int left = 0, top = 0, width = 0, rows = 0;
    };
    std::map<unsigned, Box> boxes;
    ~Face() {
        if (shaper) hb_font_destroy(shaper);
        if (face) FT_Done_Face(face);
    }
};

struct TextRasterizer::Layout {
    struct Placed {
        unsigned index;
        long x, y;  // 26.6, the glyph's origin in the line box
    };
    std::vector<Placed> glyphs;
    int width = 0, height = 0, xStart = 0, yStart = 0;
};

TextRasterizer::TextRasterizer() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

TextRasterizer::~TextRasterizer() {
    faces_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

TextRasterizer::Face* TextRasterizer::Open(const std::string& file, int pixelSize, std::string* error) {
    auto key = std::make_pair(file, pixelSize);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    std::unique_ptr<Face>& slot = faces_[key];  // a font that fails is not tried again
    if (!library_) {
        if (error) *error = "the font library did not start";
        return nullptr;
    }
    auto f = std::make_unique<Face>();
    if (FT_New_Face(static_cast<FT_Library>(library_), file.c_str(), 0, &f->face) != 0) {
        f->face = nullptr;
        if (error) *error = "not a font file it can read";
        return nullptr;
    }
    if (!FT_IS_SCALABLE(f->face) || FT_Set_Char_Size(f->face, 0, FT_F26Dot6(pixelSize) * 64, 0, 0) != 0) {
        if (error) *error = "the font cannot be drawn at that size";
        return nullptr;
    }
    const FT_Fixed scale = f->face->size->metrics.y_scale;
    f->ascent = Ceil26(FT_MulFix(f->face->ascender, scale));
    f->height = Ceil26(FT_MulFix(f->face->ascender - f->face->descender, scale));
    f->shaper = hb_ft_font_create(f->face, nullptr);
    hb_ft_font_set_load_flags(f->shaper, FT_LOAD_DEFAULT);
    slot = std::move(f);
    return slot.get();
}

int TextRasterizer::Height(const Face& f) { return f.height; }
int TextRasterizer::Ascent(const Face& f) { return f.ascent; }

bool TextRasterizer::Shape(Face& f, const std::string& utf8, Layout& out) {
    hb_buffer_t* buf = hb_buffer_create();
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, HB_SCRIPT_UNKNOWN);
    hb_buffer_add_utf8(buf, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
    const hb_feature_t kerning{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};
    hb_shape(f.shaper, buf, &kerning, 1);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    long x = 0, y = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    out.glyphs.clear();
    bool ok = true;
    for (unsigned g = 0; g < count && ok; ++g) {
        const unsigned index = info[g].codepoint;
        auto box = f.boxes.find(index);
        if (box == f.boxes.end()) {
            if (FT_Load_Glyph(f.face, index, FT_LOAD_DEFAULT) != 0) {
                ok = false;
                break;
            }
            const FT_Glyph_Metrics& m = f.face->glyph->metrics;
            Face::Box b;
            b.left = Floor26(m.horiBearingX);
            b.width = Ceil26(m.horiBearingX + m.width) - b.left;
            b.top = Floor26(m.horiBearingY);
            b.rows = Ceil26(m.height);
            box = f.boxes.emplace(index, b).first;
        }
        const long gx = x + pos[g].x_offset;
        const long gy = y + long(f.ascent) * 64 - pos[g].y_offset;
        x += pos[g].x_advance;
        y += pos[g].y_advance;
        out.glyphs.push_back({index, gx, gy});
        const int left = Floor26(gx) + box->second.left;
        const int top = Floor26(gy) - box->second.top;
        minX = std::min(minX, left);
        maxX = std::max(maxX, left + box->second.width);
        minY = std::min(minY, top);
        maxY = std::max(maxY, top + box->second.rows);
    }
    hb_buffer_destroy(buf);
    if (!ok) return false;
    maxX = std::max(maxX, Floor26(x));  // a line of spaces is as wide as their advances
    out.xStart = minX < 0 ? -minX : 0;
    out.yStart = minY < 0 ? -minY : 0;
    out.width = maxX - minX;
    out.height = std::max(f.height, maxY) - minY;
    return true;
}

int TextRasterizer::Width(Face& f, const std::string& utf8) {
    Layout l;
    if (utf8.empty() || !Shape(f, utf8, l)) return 0;
    return l.width;
}

bool TextRasterizer::Render(Face& f, const std::string& utf8, int& width, int& height, std::vector<uint32_t>& texels) {
    Layout l;
    if (utf8.empty() || !Shape(f, utf8, l) || l.width <= 0 || l.height <= 0) return false;
    width = l.width;
    height = l.height;
    texels.assign(size_t(width) * height, kClearWhite);
    for (const Layout::Placed& p : l.glyphs) {
        if (FT_Load_Glyph(f.face, p.index, FT_LOAD_DEFAULT) != 0) continue;
        FT_GlyphSlot slot = f.face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) continue;
        const int x0 = Floor26(p.x) + slot->bitmap_left + l.xStart;
        const int y0 = Floor26(p.y) - slot->bitmap_top + l.yStart;
        for (int r = 0; r < int(bm.rows); ++r) {
            const int y = y0 + r;
            if (y < 0 || y >= height) continue;
            const uint8_t* src = bm.buffer + long(r) * bm.pitch;
            uint32_t* dst = texels.data() + size_t(y) * width;
            for (int c = 0; c < int(bm.width); ++c) {
                const int x = x0 + c;
                // Where glyphs overlap, their coverages are or-ed, as the game's texts always were.
                if (x >= 0 && x < width) dst[x] |= uint32_t(src[c]) << 24;
            }
        }
    }
    return true;
}

}  // namespace cb
