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
    // A glyph by index: its box from its hinted metrics (the layout's), and its coverage as
    // rendered, loaded once for both.
    struct Glyph {
        bool loaded = false;
        long advance = 0;  // 26.6, hinted
        int left = 0, top = 0, width = 0, rows = 0;
        int inkLeft = 0, inkTop = 0, inkWidth = 0, inkRows = 0;
        std::vector<uint8_t> ink;  // inkWidth x inkRows
    };
    // nullptr when the font cannot load it.
    const Glyph* Find(unsigned index);
    std::map<unsigned, Glyph> glyphs;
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

namespace {
bool LoadGlyph(FT_Face face, unsigned index, TextRasterizer::Face::Glyph& g) {
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    const FT_Glyph_Metrics& m = slot->metrics;
    g.loaded = true;
    g.advance = slot->advance.x;
    g.left = Floor26(m.horiBearingX);
    g.width = Ceil26(m.horiBearingX + m.width) - g.left;
    g.top = Floor26(m.horiBearingY);
    g.rows = Ceil26(m.height);
    // A glyph that cannot be rendered keeps its place in the line and shows nothing.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return true;
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return true;
    g.inkLeft = slot->bitmap_left;
    g.inkTop = slot->bitmap_top;
    g.inkWidth = int(bm.width);
    g.inkRows = int(bm.rows);
    g.ink.resize(size_t(g.inkWidth) * g.inkRows);
    for (int r = 0; r < g.inkRows; ++r)
        std::copy_n(bm.buffer + long(r) * bm.pitch, g.inkWidth, g.ink.data() + size_t(r) * g.inkWidth);
    return true;
}

// The shaper's advances come from the glyphs as loaded for drawing (what FreeType gives for a
// hinted glyph either way), so a glyph is loaded and hinted once, not once more for its advance.
hb_position_t Advance(hb_font_t*, void* face, hb_codepoint_t index, void*) {
    const TextRasterizer::Face::Glyph* g = static_cast<TextRasterizer::Face*>(face)->Find(index);
    return g ? hb_position_t(g->advance) : 0;
}

hb_font_funcs_t* AdvanceFuncs() {
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* f = hb_font_funcs_create();
        hb_font_funcs_set_glyph_h_advance_func(f, &Advance, nullptr, nullptr);
        hb_font_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}
}  // namespace

const TextRasterizer::Face::Glyph* TextRasterizer::Face::Find(unsigned index) {
    auto it = glyphs.find(index);
    if (it == glyphs.end()) {
        it = glyphs.emplace(index, Glyph{}).first;
        LoadGlyph(face, index, it->second);
    }
    return it->second.loaded ? &it->second : nullptr;
}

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
    // FreeType's font for everything the shaper reads of the font but the advances.
    hb_font_t* ft = hb_ft_font_create(f->face, nullptr);
    hb_ft_font_set_load_flags(ft, FT_LOAD_DEFAULT);
    f->shaper = hb_font_create_sub_font(ft);
    hb_font_destroy(ft);
    hb_font_set_funcs(f->shaper, AdvanceFuncs(), f.get(), nullptr);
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
        const Face::Glyph* box = f.Find(index);
        if (!box) {
            ok = false;
            break;
        }
        const long gx = x + pos[g].x_offset;
        const long gy = y + long(f.ascent) * 64 - pos[g].y_offset;
        x += pos[g].x_advance;
        y += pos[g].y_advance;
        out.glyphs.push_back({index, gx, gy});
        const int left = Floor26(gx) + box->left;
        const int top = Floor26(gy) - box->top;
        minX = std::min(minX, left);
        maxX = std::max(maxX, left + box->width);
        minY = std::min(minY, top);
        maxY = std::max(maxY, top + box->rows);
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
        const Face::Glyph& g = f.glyphs.at(p.index);  // loaded by Shape
        const int x0 = Floor26(p.x) + g.inkLeft + l.xStart;
        const int y0 = Floor26(p.y) - g.inkTop + l.yStart;
        for (int r = 0; r < g.inkRows; ++r) {
            const int y = y0 + r;
            if (y < 0 || y >= height) continue;
            const uint8_t* src = g.ink.data() + size_t(r) * g.inkWidth;
            uint32_t* dst = texels.data() + size_t(y) * width;
            for (int c = 0; c < g.inkWidth; ++c) {
                const int x = x0 + c;
                // Where glyphs overlap, their coverages are or-ed, as the game's texts always were.
                if (x >= 0 && x < width) dst[x] |= uint32_t(src[c]) << 24;
            }
        }
    }
    return true;
}

}  // namespace cb
