#include "engine/render/CpuBackend.h"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {
RPaint::Mask MaskOf(DrawMask m) {
    switch (m) {
        case DrawMask::VisibleInside: return RPaint::Inside;
        case DrawMask::VisibleOutside: return RPaint::Outside;
        default: return RPaint::NoMask;
    }
}
}  // namespace

CpuBackend::CpuBackend() : raster_(std::make_unique<Rasterizer>()) {}
CpuBackend::~CpuBackend() = default;

void CpuBackend::Reserve(int width, int height) {
    // A tablet's frame is 12 MiB of fresh pages: a few milliseconds the first frame need not pay.
    if (frame_.width == width && frame_.height == height) return;
    frame_.Resize(width, height);
    haveLast_ = false;
}

void CpuBackend::BeginFrame(int width, int height) {
    textures_.NextFrame();
    stats = {};
    Reserve(width, height);
    raster_->Begin(frame_.pixels.data(), width, height);
    triangles_ = 0;
    backdropHere_ = 0;
    current_ ^= 1;
    records_[current_].Begin(width, height);
}

void CpuBackend::Clear(uint32_t opaque) { records_[current_].Clear(opaque); }

void CpuBackend::BackdropHere() { backdropHere_ = records_[current_].calls().size(); }

void CpuBackend::SetClip(const Rect& c) { records_[current_].SetClip(c); }

namespace {
void ClipTo(Rasterizer& raster, const Rect& c) {
    if (c.w >= 0)
        raster.SetClip(int(std::floor(c.x)), int(std::floor(c.y)), int(std::ceil(c.x + c.w)),
                       int(std::ceil(c.y + c.h)));
    else raster.ResetClip();
}
}  // namespace

void CpuBackend::Mask(const DrawList& list, const DrawCmd& m) {
    // Read now, so that the call records the version it draws.
    if (m.kind == DrawCmd::Triangles && m.paint.texture) Upload(*m.paint.texture);
    records_[current_].Mask(list, m);
}

void CpuBackend::ClearMask() { records_[current_].ClearMask(); }

void CpuBackend::Draw(const DrawList& list, const DrawCmd& c) {
    if (c.kind == DrawCmd::Triangles && c.paint.texture) UploadMips(*c.paint.texture).FindFlatRows(kFlatRowsPerDraw);
    records_[current_].Draw(list, c);
}

void CpuBackend::MaskNow(const DrawList& list, const DrawCmd& m) {
    if (m.kind != DrawCmd::Triangles) return;
    const Texture2D* tex = m.paint.texture ? &Upload(*m.paint.texture) : nullptr;
    const DrawVertex* v = list.vertices.data() + m.first;
    const int* idx = m.sharedIndices ? m.sharedIndices : list.indices.data() + m.indexFirst;
    for (uint32_t k = 0; k + 2 < m.indexCount; k += 3)
        raster_->MaskTriangle(v[idx[k]], v[idx[k + 1]], v[idx[k + 2]], tex, m.maskCutoff);
}

void CpuBackend::DrawNow(const DrawList& list, const DrawCmd& c) {
    if (c.kind == DrawCmd::Band) {
        raster_->Polyline(list.points.data() + c.first, int(c.count), c.halfWidth, c.roundEnds, c.paint.color);
        return;
    }
    if (c.kind != DrawCmd::Triangles) return;
    RPaint p;
    p.color = c.paint.color;
    p.mask = MaskOf(c.paint.mask);
    if (c.paint.texture) {
        if (c.paint.mipmapped) {
            p.mips = &UploadMips(*c.paint.texture);
            p.tex = &p.mips->Level(0);
        } else {
            p.tex = &Upload(*c.paint.texture);
        }
    }
    p.bilinear = c.paint.bilinear;
    const int* idx = c.sharedIndices ? c.sharedIndices : list.indices.data() + c.indexFirst;
    raster_->Triangles(list.vertices.data() + c.first, int(c.count), idx, c.indexCount, p);
}

namespace {
// A masked call at or after `from` reads marks made before it.
bool MarksReadFrom(const std::vector<RecordedCall>& calls, size_t from) {
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].kind == RecordedCall::ClearMask) return false;
        if (calls[i].kind == RecordedCall::Draw && calls[i].cmd.paint.mask != DrawMask::None) return true;
    }
    return false;
}
}  // namespace

size_t CpuBackend::LastCover(const FrameRecord& record, const ScreenBox& box) {
    const auto& covers = record.covers();
    for (auto it = covers.rbegin(); it != covers.rend(); ++it)
        if (record.calls()[*it].cover.Intersect(box) == box) return *it;
    return 0;
}

void CpuBackend::ReplayCall(const FrameRecord& record, size_t i, const ScreenBox& box, int firstRow, size_t whole) {
    const RecordedCall& c = record.calls()[i];
    switch (c.kind) {
        case RecordedCall::Clear: raster_->Clear(c.clearColor); return;
        case RecordedCall::ClearMask: raster_->ClearMask(); return;
        case RecordedCall::Mask:
            if (c.box.Intersect(box).empty()) return;
            ClipTo(*raster_, c.clip);
            MaskNow(record.list(), c.cmd);
            return;
        case RecordedCall::Draw: break;
    }
    ScreenBox visible = c.box.Intersect(box);
    if (visible.empty()) return;
    if (damageTracking) {
        // Only what no later opaque rectangle hides (the box already lies inside the call's clip).
        visible = record.Uncovered(i, visible, i < whole ? whole : size_t(-1));
        if (visible.empty()) return;
        raster_->SetClip(visible.x0, visible.y0, visible.x1, visible.y1);
    } else {
        ClipTo(*raster_, c.clip);
    }
    DrawNow(record.list(), c.cmd);
    // Counted in the first strip of the rectangle that draws the call.
    if (c.cmd.kind == DrawCmd::Triangles && std::max(c.box.y0, firstRow) >= box.y0) triangles_ += c.cmd.indexCount / 3;
}

size_t CpuBackend::FromBackdrop(const FrameRecord& record, const ScreenBox& box, int firstRow, size_t under,
                                size_t saveUnder, size_t& level, bool& saved) {
    const auto& calls = record.calls();
    // Calls above its top that do not reach the strip leave it as the backdrop holds it: it holds
    // the strip under the first one that does, and under any of them it is to be saved under.
    level = under;
    while (level < calls.size() && calls[level].kind == RecordedCall::Draw && calls[level].box.Intersect(box).empty())
        ++level;
    saved = saveUnder > under && saveUnder <= level && saveUnder < calls.size();
    restored_ += box.area();
    // A rectangle of one colour over all of the strip there (a fade) is blended as the backdrop is
    // copied back, instead of over the copy in a second pass.
    const RecordedCall* fade = level < calls.size() ? &calls[level] : nullptr;
    if (fade && fade->kind == RecordedCall::Draw && fade->fill.Intersect(box) == box) {
        backdrop_.RestoreOver(frame_, box, fade->cmd.paint.color);
        if (std::max(fade->box.y0, firstRow) >= box.y0) triangles_ += fade->cmd.indexCount / 3;
        return level + 1;
    }
    backdrop_.Restore(frame_, box);
    return level;
}

bool CpuBackend::Replay(const FrameRecord& record, const ScreenBox& box, int firstRow, size_t restoreUnder,
                        size_t saveUnder) {
    raster_->SetBounds(box.x0, box.y0, box.x1, box.y1);
    const auto& calls = record.calls();
    // Nothing under the last call that covers the strip shows; nor under the backdrop's top.
    size_t from = damageTracking ? LastCover(record, box) : 0, start = from;
    bool saved = false;
    if (restoreUnder > from) from = FromBackdrop(record, box, firstRow, restoreUnder, saveUnder, start, saved);
    // The marks a masked call reads, when the calls that made them are not drawn.
    if (from && MarksReadFrom(calls, from))
        for (size_t i = 0; i < from; ++i)
            if (calls[i].kind == RecordedCall::Mask || calls[i].kind == RecordedCall::ClearMask)
                ReplayCall(record, i, box, firstRow);
    const size_t whole = saveUnder > start && saveUnder < calls.size() ? saveUnder : size_t(-1);
    for (size_t i = from; i < calls.size(); ++i) {
        if (i == saveUnder && i > start) {
            backdrop_.Save(frame_, box);
            saved = true;
        }
        ReplayCall(record, i, box, firstRow, whole);
    }
    return saved;
}

size_t CpuBackend::PlanBackdrop(const FrameRecord& now, size_t firstChanged, const BackdropChange& change,
                                const std::vector<ScreenBox>& damage) {
    // A change under the backdrop that the calls line up across leaves it where it holds the
    // rest; the first change above it is what moves it.
    const long long screen = (long long)frame_.width * frame_.height;
    long long stale = 0;
    for (const ScreenBox& b : change.below) stale += b.area();
    // Much of it changed (the picture moved): cheaper to let it go than to save it again.
    if (backdrop_.calls() && change.now && stale * 4 <= screen) {
        backdrop_.MoveUnder(change.now, change.below);
        firstChanged = change.firstAbove;
    }
    size_t last = lastFirstChanged_;
    lastFirstChanged_ = firstChanged;
    if (!damageTracking || !backdrop_.Fits(frame_.width, frame_.height) || firstChanged < backdrop_.calls())
        backdrop_.Drop();
    // Saved under the first call that changed, above calls that draw something, when much of
    // the screen changes: at once where the frame is drawn whole anyway or a backdrop lower down
    // gives what lies under it, else once the same call was the first to change the frame before.
    // Under the same calls again, it comes to hold the rectangles it did not.
    long long area = 0;
    for (const ScreenBox& b : damage) area += b.area();
    const auto& calls = now.calls();
    bool soon = backdrop_.calls() || firstChanged == last || area >= screen;
    bool worth = damageTracking && soon && firstChanged >= backdrop_.calls() && firstChanged < calls.size() &&
                 area * 4 >= screen &&
                 std::any_of(calls.begin(), calls.begin() + long(firstChanged),
                             [](const RecordedCall& c) { return c.kind == RecordedCall::Draw; });
    // Asked for under the calls so far, it is made a band a frame (above a lower one, from it).
    const size_t here = backdropHere_;
    banding_ = !worth && damageTracking && here && here < calls.size() && backdrop_.calls() <= here &&
               std::any_of(calls.begin(), calls.begin() + long(here),
                           [](const RecordedCall& c) { return c.kind == RecordedCall::Draw; });
    if (worth) backdrop_.SaveUnder(firstChanged, frame_.width, frame_.height);
    else if (banding_) backdrop_.SaveUnder(here, frame_.width, frame_.height);
    // What changed under it is saved again where it is redrawn.
    else if (backdrop_.calls() && !change.below.empty())
        backdrop_.SaveUnder(backdrop_.calls(), frame_.width, frame_.height);
    return backdrop_.calls();
}

void CpuBackend::AlignBelow(BackdropChange& change, std::vector<ScreenBox>& damage) const {
    if (change.below.empty()) return;
    const int c = kBackdropCell;
    auto down = [c](int v) { return v / c * c; };
    auto up = [c](int v) { return (v + c - 1) / c * c; };
    for (ScreenBox& b : change.below)
        b = ScreenBox{down(b.x0), down(b.y0), up(b.x1), up(b.y1)}.Intersect({0, 0, frame_.width, frame_.height});
    change.below = MergeBoxes(std::move(change.below));
    bool added = false;
    for (const ScreenBox& b : change.below)
        if (std::any_of(damage.begin(), damage.end(), [&](const ScreenBox& d) { return !d.Intersect(b).empty(); })) {
            damage.push_back(b);
            added = true;
        }
    if (added) damage = MergeBoxes(std::move(damage));
}

void CpuBackend::AddBackdropBand(std::vector<ScreenBox>& damage) {
    const int band = (frame_.height + kBackdropBands - 1) / kBackdropBands;
    const int rows = std::max(kBackdropCell, (band + kBackdropCell - 1) / kBackdropCell * kBackdropCell);
    const bool same = backdrop_.calls() == backdrop_.saving();
    for (int tries = 0; tries < kBackdropBands; ++tries) {
        ScreenBox band{0, std::min(nextBand_, frame_.height), frame_.width, std::min(frame_.height, nextBand_ + rows)};
        nextBand_ = band.y1 >= frame_.height ? 0 : band.y1;
        if (band.empty() || (same && backdrop_.Holds(band))) continue;
        // Its parts outside what is redrawn anyway, unless it holds them all.
        std::vector<ScreenBox> parts;
        bool held = same;
        for (const ScreenBox& piece : SplitBy({band}, damage)) {
            if (std::any_of(damage.begin(), damage.end(),
                            [&](const ScreenBox& d) { return !d.Intersect(piece).empty(); }))
                continue;
            parts.push_back(piece);
            held = held && backdrop_.Holds(piece);
        }
        if (held) continue;
        damage.insert(damage.end(), parts.begin(), parts.end());
        return;
    }
}

std::vector<ScreenBox> CpuBackend::SplitHeld(std::vector<ScreenBox> damage) const {
    // A rectangle the backdrop holds only in part comes back from it there and is drawn in full
    // only in the rest: a small change under the backdrop (a sprite moving beneath the screen
    // that fades in) would otherwise have the whole screen drawn again.
    std::vector<ScreenBox> out;
    const std::vector<ScreenBox> held = backdrop_.held();
    for (const ScreenBox& b : damage) {
        std::vector<ScreenBox> cuts;
        for (const ScreenBox& h : held)
            if (ScreenBox i = h.Intersect(b); !i.empty()) cuts.push_back(i);
        if (cuts.empty() || backdrop_.Holds(b)) {
            out.push_back(b);
            continue;
        }
        for (const ScreenBox& piece : SplitBy({b}, cuts)) out.push_back(piece);
    }
    return out;
}

void CpuBackend::EndFrame() {
    const FrameRecord& now = records_[current_];
    const ScreenBox whole{0, 0, frame_.width, frame_.height};
    std::vector<ScreenBox> damage{whole};
    size_t firstChanged = 0;
    BackdropChange change;
    change.calls = backdrop_.calls();
    if (damageTracking && haveLast_) {
        damage = now.DamageSince(
            records_[current_ ^ 1],
            [this](const Texture2D* t, uint64_t from, uint64_t to, bool& known) {
                TexelRect r;
                known = textures_.LastChange(t, from, to, r);
                return r;
            },
            &firstChanged, &change, &shapes_);
        AlignBelow(change, damage);
        long long area = 0;
        for (const ScreenBox& b : damage) area += b.area();
        if (area * 2 > whole.area()) damage = {whole};
    }
    size_t under = PlanBackdrop(now, firstChanged, change, damage), save = backdrop_.saving();
    // Redrawn in full where calls under the backdrop changed, from it elsewhere; what of those
    // changes does not show is left out of it until it is redrawn.
    if (under && !change.below.empty()) damage = SplitBy(std::move(damage), change.below);
    if (banding_) AddBackdropBand(damage);
    if (under) damage = SplitHeld(std::move(damage));
    ScreenBox changed;
    redrawn_ = restored_ = 0;
    for (const ScreenBox& b : damage) {
        ScreenBox box = b.Intersect(whole);
        if (box.empty()) continue;
        size_t restore = backdrop_.Holds(box) ? under : 0;
        bool saved = save != 0;
        int rows = stripPixels > 0 ? int(std::max(1L, stripPixels / (box.x1 - box.x0))) : box.y1 - box.y0;
        for (int y = box.y0; y < box.y1; y += rows) {
            ScreenBox strip{box.x0, y, box.x1, std::min(box.y1, y + rows)};
            bool s = Replay(now, strip, box.y0, restore, save ? save : size_t(-1));
            saved = saved && s;
        }
        if (saved) backdrop_.Saved(box);
        changed = changed.Union(box);
        redrawn_ += box.area();
    }
    backdrop_.EndFrame();
    if (damageTracking && haveLast_ && redrawn_ * 8 <= whole.area() && !backdrop_.warm())
        backdrop_.Warm(frame_.width, frame_.height, kBackdropWarmBytes);
    haveLast_ = true;
    raster_->SetBounds(0, 0, frame_.width, frame_.height);
    stats.triangles = triangles_;
    if (!changed.empty()) frame_.MarkChanged({changed.x0, changed.y0, changed.x1, changed.y1});
    textures_.Trim();
}

}  // namespace cb
