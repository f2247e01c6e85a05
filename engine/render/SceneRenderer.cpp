/*
 * Draws a world in three passes over one backend frame: cameras by depth, then the UI, then
 * pending overlay labels. Camera and UI graphics are first emitted into list_, then submitted;
 * text commands are expanded on the way into one textured quad per line, with the line textures
 * held in textCache_. After the frame, the cache is trimmed and, if the render was quick, one
 * piece of work queued for a coming screen is done. The members width_, height_ and frameNo_ are
 * set before the passes, which rely on them for projection and cache ages.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/CpuBackend.h"
#include "engine/render/FontBackend.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawOrder.h"

namespace cb {

namespace {

constexpr Rect kNoClip{0, 0, -1, -1};

struct TextLine {
    std::string text;
    int width;
};

// Breaks text at newlines, then fills lines word by word up to maxWidth. A single word wider than
// that stays whole on a line of its own. Empty text still gives one empty line, and "a\n" gives
// two, so blank lines keep their height in the layout.
std::vector<TextLine> WrapText(FontBackend& fb, const std::string& font, int px, const std::string& text, bool wrap,
                               float maxWidth) {
    std::vector<TextLine> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r') para.pop_back();
        if (!wrap || maxWidth <= 0 || fb.MeasureWidth(font, px, para) <= maxWidth) {
            lines.push_back({para, fb.MeasureWidth(font, px, para)});
        } else {
            std::string cur;
            size_t i = 0;
            while (i < para.size()) {
                size_t sp = para.find(' ', i);
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string trial = cur.empty() ? word : cur + " " + word;
                // The test for an empty cur lets the first word in whatever its width; without it
                // an overlong word would push an empty line ahead of itself.
                if (!cur.empty() && fb.MeasureWidth(font, px, trial) > maxWidth) {
                    lines.push_back({cur, fb.MeasureWidth(font, px, cur)});
                    cur = word;
                } else {
                    cur = trial;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            lines.push_back({cur, fb.MeasureWidth(font, px, cur)});
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

SceneRenderer::SceneRenderer() : backend_(std::make_unique<CpuBackend>()) {}
SceneRenderer::~SceneRenderer() = default;

// Backend_ is never left null: a null argument brings the software one back, as in the
// constructor, so callers use it unchecked.
void SceneRenderer::SetBackend(std::unique_ptr<RenderBackend> backend) {
    if (!backend) backend = std::make_unique<CpuBackend>();
    // Text lines are textures of this renderer's: the new backend reads them afresh.
    textCache_.clear();
    backend_ = std::move(backend);
}

// Drops lines by frames since last use: one last wanted in frame 10 survives frame 130 and goes at
// the end of 131. Lines made ahead get the far longer kAheadKeepFrames, since nothing draws them
// until their screen comes.
void SceneRenderer::TrimCache() {
    for (auto it = textCache_.begin(); it != textCache_.end();) {
        const long long unused = frameNo_ - it->second.lastUsed;
        if (unused > (it->second.ahead ? kAheadKeepFrames : 120)) {
            // Forget comes before the erase, while the texture its pointer names is still held by
            // the cache.
            backend_->Forget(it->second.tex.get());  // the backend's copy goes with it
            it = textCache_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::Render(World& world) { Draw(world, Screen::width(), Screen::height()); }

void SceneRenderer::Draw(World& world, int width, int height) {
    const auto start = std::chrono::steady_clock::now();
    width = std::max(1, width);
    height = std::max(1, height);
    ++frameNo_;
    stats_ = {};
    width_ = width;
    height_ = height;
    backend_->BeginFrame(width, height);

    std::vector<Camera*> cams = world.FindObjectsOfType<Camera>();
    // Stable, so cameras of equal depth keep the order in which the world returned them.
    std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Only the lowest camera matters here: if it clears with its own colour, a clear now would be
    // painted over at once.
    if (cams.empty() || cams.front()->clearFlags != CameraClearFlags::SolidColor)
        backend_->Clear(PackColor(background));
    // A copy: becoming visible or not may enable or disable renderers.
    const auto& enabled = Renderer::Enabled(world);
    renderers_.assign(enabled.begin(), enabled.end());
    // Runs parallel to renderers_: DrawCamera sets seen_[i] for renderers_[i], so neither may
    // change size until the loop below has passed the results on.
    seen_.assign(renderers_.size(), 0);
    for (Camera* c : cams) DrawCamera(*c);
    // Told once after all cameras, so an object that one camera sees and another misses does not
    // flicker between visible and invisible within a frame.
    for (size_t i = 0; i < renderers_.size(); ++i) renderers_[i]->SetVisibleFromRenderer(seen_[i] != 0);
    renderers_.clear();

    backend_->SetClip(kNoClip);
    // Sits between the cameras and the UI because the backdrop is the picture as it stands under
    // the UI.
    if (screenComing_ > 0) {
        --screenComing_;
        backend_->BackdropHere();
    }
    DrawUi(world);
    DrawOverlay(world);
    backend_->EndFrame();
    stats_.cameras = int(cams.size());
    stats_.triangles = backend_->stats.triangles;
    stats_.textureUploads = backend_->stats.textureUploads;
    TrimCache();
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= kQuietRender) return;
    // The order is a priority, at most one piece a frame: a waiting text first; with none left and
    // a screen coming, a line for the backend to read; only when those are done, a piece of art.
    if (!MakeOneTextAhead() && screenComing_ > 0 && !ReadOneTextAhead()) ReadOneArtAhead();
}

// Emits the whole UI into a scratch list that is never drawn, only to learn which textures and
// text lines the first frame will need. The size members are set first because the graphics are
// laid out against height_. Lines made here are ordinary cache entries and go after the usual
// unused time.
void SceneRenderer::SceneLoaded(World& world) {
    if (Screen::width() <= 0 || Screen::height() <= 0) return;
    height_ = Screen::height();
    width_ = Screen::width();
    backend_->Reserve(width_, height_);
    DrawList scratch;
    for (const UiDrawItem& it : CollectUiDrawOrder(world)) it.graphic->Emit(scratch, float(height_));
    for (const DrawCmd& c : scratch.cmds)
        if (c.kind == DrawCmd::Triangles && c.paint.texture) backend_->Prepare(*c.paint.texture);
    FontBackend* fb = FontBackend::Current();
    for (const DrawText& t : scratch.texts) {
        const std::string& font = t.font.empty() ? Text::DefaultFontFile() : t.font;
        if (!fb || font.empty() || t.pixelSize <= 0 || t.text.empty() || t.color.a <= 0) continue;
        for (const auto& line : WrapText(*fb, font, t.pixelSize, t.text, t.wrap, t.box.w))
            if (auto tex = TextLineTexture(font, t.pixelSize, line.text)) backend_->Prepare(*tex);
    }
}

// Marks the line read before handing it over, so the next call moves on to another;
// TextLineTexture clears the mark when the line is wanted ahead again.
bool SceneRenderer::ReadOneTextAhead() {
    for (auto& [key, line] : textCache_)
        if (line.ahead && !line.read && line.tex) {
            line.read = true;
            backend_->Prepare(*line.tex);
            return true;
        }
    return false;
}

void SceneRenderer::MakeTextAhead(const GameObject& root) {
    std::vector<Text*> texts;
    root.GetComponentsInChildren<Text>(texts, true);
    for (Text* t : texts) textAhead_.push_back({Ref<Text>(t), std::nullopt});
}

void SceneRenderer::MakeTextAhead(const Text& text, std::string as) {
    textAhead_.push_back({Ref<Text>(const_cast<Text*>(&text)), std::move(as)});
}

// Asking again for art already queued moves it to the back instead of queuing it twice. The queue
// holds weak pointers, so it does not keep art alive that everyone else has let go.
void SceneRenderer::ReadAhead(const std::shared_ptr<Texture2D>& art) {
    if (!art) return;
    std::erase_if(artAhead_, [&](const std::weak_ptr<Texture2D>& a) { return a.expired() || a.lock() == art; });
    artAhead_.push_back(art);
}

// Art that has gone is skipped without using up the frame's turn.
bool SceneRenderer::ReadOneArtAhead() {
    while (!artAhead_.empty()) {
        std::shared_ptr<Texture2D> art = artAhead_.front().lock();
        artAhead_.erase(artAhead_.begin());
        if (!art) continue;
        backend_->Prepare(*art);
        return true;
    }
    return false;
}

// Each entry leaves the queue before it is looked at, so one whose text has gone, or that finds no
// font backend, is dropped and not tried again. A text that yields no lines still counts as this
// frame's work.
bool SceneRenderer::MakeOneTextAhead() {
    FontBackend* fb = FontBackend::Current();
    while (!textAhead_.empty()) {
        TextAhead ahead = std::move(textAhead_.front());
        textAhead_.pop_front();
        Text* text = ahead.text.get();
        if (!text || !fb) continue;
        // The text laid out as it would be drawn now, whether it shows or not.
        DrawList scratch;
        text->Emit(scratch, float(height_));
        for (const DrawText& t : scratch.texts) {
            const std::string& font = t.font.empty() ? Text::DefaultFontFile() : t.font;
            // The replacement string takes the place of the words only; font, size, wrapping and
            // box come from the text as it stands now.
            const std::string& reads = ahead.as ? *ahead.as : t.text;
            if (font.empty() || t.pixelSize <= 0 || reads.empty()) continue;
            for (const auto& line : WrapText(*fb, font, t.pixelSize, reads, t.wrap, t.box.w))
                TextLineTexture(font, t.pixelSize, line.text, true);
        }
        return true;
    }
    return false;
}

// Emits masks and drawables into separate lists in a single walk, then submits the masks first,
// since a masked primitive needs the marks in place when it is drawn. Marks are cleared before and
// after, so they do not reach another camera or the UI.
void SceneRenderer::DrawCamera(Camera& cam) {
    backend_->SetClip(kNoClip);
    if (cam.clearFlags == CameraClearFlags::SolidColor) {
        Color bg = cam.backgroundColor;
        bg.a = 1;
        backend_->Clear(PackColor(bg));
    }
    Rect view = cam.ViewRect();
    Vec3 cp = cam.gameObject()->position();
    // Half the view's height in world units is orthographicSize: 1080 pixels at size 5 give 1080 /
    // 10 = 108 pixels per unit. The floor of 1e-6 prevents a division by zero.
    DrawView P{cp.x, cp.y, float(height_) / (2 * std::max(1e-6f, std::fabs(cam.orthographicSize))),
               float(width_) * 0.5f, float(height_) * 0.5f};

    list_.Clear();
    masks_.Clear();
    for (size_t i = 0; i < renderers_.size(); ++i) {
        Renderer* r = renderers_[i];
        GameObject* g = r->gameObject();
        if (!cam.SeesLayer(g->layer)) continue;
        Bounds b = r->bounds();
        Rect br{b.min().x, b.min().y, b.size().x, b.size().y};
        if (!br.Overlaps(view)) continue;
        // Masks skip the lines below, so they take no sort key, are not counted as draw calls and
        // leave seen_ at 0.
        if (r->isMask()) {
            r->Emit(masks_, P);
            continue;
        }
        seen_[i] = 1;
        ++stats_.drawCalls;
        list_.SetKey(r->sortingOrder, g->position().z);
        r->Emit(list_, P);
    }

    backend_->ClearMask();
    for (const DrawCmd& m : masks_.cmds) backend_->Mask(masks_, m);
    for (uint32_t i : list_.Sorted()) Submit(list_, list_.cmds[i]);
    backend_->ClearMask();
}

void SceneRenderer::Submit(const DrawList& list, const DrawCmd& c) {
    if (c.kind != DrawCmd::Text) {
        backend_->Draw(list, c);
        return;
    }
    const DrawText& t = list.texts[c.text];
    const DrawAffine& m = t.toScreen;
    DrawTextBlock(t.text, t.font, t.pixelSize, t.anchor, t.wrap, t.spacing, t.box,
                  Affine2{m.a, m.b, m.c, m.d, m.tx, m.ty}, t.color);
}

// ---------------------------------------------------------------- UI

std::shared_ptr<Texture2D> SceneRenderer::TextLineTexture(const std::string& font, int px, const std::string& line,
                                                          bool ahead) {
    FontBackend* fb = FontBackend::Current();
    if (!fb || line.empty()) return nullptr;
    // The separator keeps the parts from running together: without it font "a1" at 2 pixels and
    // font "a" at 12 would share a key.
    std::string key = font + '\x1f' + std::to_string(px) + '\x1f' + line;
    auto it = textCache_.find(key);
    if (it == textCache_.end()) it = textCache_.emplace(key, CachedText{fb->RenderLine(font, px, line)}).first;
    // Wanted again ahead, a line is kept until drawn again; drawn, it goes like any line once unused.
    it->second.ahead = ahead;
    if (ahead) it->second.read = false;
    it->second.lastUsed = frameNo_;
    return it->second.tex;
}

// Lays the lines out in the box with y upwards, maps each line's corners to the screen and only
// then flips y for the backend. Characters come from cached line textures, so colour and position
// can change without rendering a line again.
void SceneRenderer::DrawTextBlock(const std::string& text, const std::string& fontFile, int px, int anchor, bool wrap,
                                  float spacing, Rect box, const Affine2& toScreen, Color color) {
    FontBackend* fb = FontBackend::Current();
    if (!fb || text.empty() || px <= 0 || color.a <= 0) return;
    const std::string& font = fontFile.empty() ? Text::DefaultFontFile() : fontFile;
    if (font.empty()) return;
    auto lines = WrapText(*fb, font, px, text, wrap, box.w);
    float lineH = float(fb->LineHeight(font, px)) * (spacing > 0 ? spacing : 1);
    float total = lineH * float(lines.size());
    // Anchor 5 gives column 2 and row 1: right, middle.
    int col = anchor % 3, row = anchor / 3;  // TextAnchor order: upper row first
    // The top edge of the block: with box.y 0, height 100 and lines totalling 40, it is 100 for
    // the upper row, 70 for the middle and 40 for the lower.
    float top = row == 0 ? box.y + box.h : (row == 1 ? box.y + (box.h + total) / 2 : box.y + total);
    DrawPaint p;
    p.color = PremultiplyColor(color);
    bool axisAligned = std::fabs(toScreen.b) < 1e-4f && std::fabs(toScreen.c) < 1e-4f &&
                       std::fabs(std::fabs(toScreen.a) - 1) < 1e-3f && std::fabs(std::fabs(toScreen.d) - 1) < 1e-3f;
    float H = float(height_);
    // Has to be a list apart from list_: Submit calls this while DrawCamera or DrawUi is still
    // walking list_, and clearing that would pull the commands from under the loop.
    text_.Clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        auto tex = TextLineTexture(font, px, lines[i].text);
        if (!tex || tex->width <= 0) continue;
        float w = float(tex->width), h = float(tex->height);
        float x0 = col == 0 ? box.x : (col == 1 ? box.x + (box.w - w) / 2 : box.x + box.w - w);
        // Centres the texture in its line: 20 pixels high in a line of 30 starts 5 below the
        // line's top.
        float y1 = top - lineH * float(i) - (lineH - h) / 2;
        Vec2 c[4] = {toScreen({x0, y1 - h}), toScreen({x0 + w, y1 - h}), toScreen({x0 + w, y1}), toScreen({x0, y1})};
        if (axisAligned) {
            // Whole pixels keep the glyphs sharp.
            float dx = std::round(c[3].x) - c[3].x, dy = std::round(c[3].y) - c[3].y;
            for (auto& v : c) v = {v.x + dx, v.y + dy};
        }
        // Corners run from bottom-left round to top-left, while texture row 0 is the top, so the
        // lower corners take v = h.
        Vec2 uv[4] = {{0, h}, {w, h}, {w, 0}, {0, 0}};
        DrawVertex v[4];
        for (int k = 0; k < 4; ++k) v[k] = {c[k].x, H - c[k].y, uv[k].x, uv[k].y};
        // A bare pointer is enough: textCache_ holds the texture until TrimCache, which Draw runs
        // after EndFrame.
        p.texture = tex.get();
        p.bilinear = !axisAligned;
        text_.Quad(p, v);
    }
    for (const DrawCmd& q : text_.cmds) backend_->Draw(text_, q);
}

// Submits in emission order, unlike a camera's list, because the tree order is the drawing order.
// Each item's clip is set on the list before Emit, so its commands carry it to the second loop.
void SceneRenderer::DrawUi(World& world) {
    auto items = CollectUiDrawOrder(world);
    list_.Clear();
    float H = float(height_);
    for (const UiDrawItem& it : items) {
        list_.SetClip(it.clip);
        it.graphic->Emit(list_, H);
        ++stats_.drawCalls;
    }
    for (const DrawCmd& c : list_.cmds) {
        backend_->SetClip(c.clip);
        Submit(list_, c);
    }
    backend_->SetClip(kNoClip);
}

void SceneRenderer::DrawOverlay(World&) {
    float H = float(height_);
    for (auto& l : Gui::pending()) {
        // Label rects count y down from the top, DrawTextBlock up from the bottom: on a 1080-pixel
        // screen a label at y 10, 30 high, has its lower edge at 1040.
        Affine2 toScreen{1, 0, 0, 1, l.rect.x, H - l.rect.y - l.rect.h};
        DrawTextBlock(l.text, "", l.pixelSize, int(l.anchor), true, 1, {0, 0, l.rect.w, l.rect.h}, toScreen, l.color);
    }
    Gui::pending().clear();
}

}  // namespace cb
