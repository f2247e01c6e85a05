#include "engine/paint/PaintableTexture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/paint/ColorCounter.h"
#include "engine/render/MeshRenderer.h"

namespace cb {

namespace {
// Largest side we allocate: bad content asking for more gets this instead of an out-of-memory.
constexpr int kMaxSide = 4096;
}  // namespace

// What Prepare has made so far: the texels, coverage and painted marks of the rows [0, rows).
// The buffers grow a band at a time inside their reserved size, so that even the first touch of
// their memory is spread over the steps.
struct PaintableTexture::Prepared {
    int width = 0, height = 0;
    uint32_t clear = 0;
    std::shared_ptr<Mesh> mesh;
    UvMap map;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> coverage, painted;
    int rows = 0;
    int covered = 0;

    // Up to `band` more rows.
    bool Advance(int band) {
        const size_t n = size_t(width) * size_t(height);
        if (pixels.capacity() < n) {
            pixels.reserve(n);
            coverage.reserve(n);
            painted.reserve(n);
        }
        const int to = int(std::min<long long>(height, (long long)rows + std::max(1, band)));
        const size_t end = size_t(to) * size_t(width);
        pixels.resize(end, clear);
        coverage.resize(end, 0);
        painted.resize(end, 0);
        if (mesh) RasterizeCoverageRows(*mesh, map, width, height, rows, to, coverage.data());
        const uint8_t* from = coverage.data() + size_t(rows) * size_t(width);
        covered += int(std::count(from, static_cast<const uint8_t*>(coverage.data()) + end, uint8_t(1)));
        rows = to;
        return done();
    }
    bool done() const { return rows >= height; }
};

PaintableTexture::PaintableTexture() = default;

PaintableTexture::~PaintableTexture() {
    for (ColorCounter* c : counters_) c->attachedTo_ = nullptr;
}

void PaintableTexture::OnEnable() { FlushChanges(); }

void PaintableTexture::LateUpdate() { FlushChanges(); }

bool PaintableTexture::FlushChanges() {
    if (!dirty_ || !texture_) return false;
    dirty_ = false;
    if (filledPending_) texture_->MarkFilled(filledValue_);  // the renderer need not read it
    else texture_->MarkChanged(dirtyRect_);
    filledPending_ = false;
    dirtyRect_ = {};
    return true;
}

void PaintableTexture::Ensure() {
    if (!texture_) Rebuild();
}

std::shared_ptr<Mesh> PaintableTexture::ResolveMesh() const {
    if (mesh) return mesh;
    MeshRenderer* mr = gameObject() ? gameObject()->GetComponent<MeshRenderer>() : nullptr;
    return mr ? mr->mesh : nullptr;
}

void PaintableTexture::Prepare(int w, int h) {
    if (texture_ || w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return;
    std::shared_ptr<Mesh> m = ResolveMesh();
    const uint32_t clear = PackColor(clearColor);
    width = w;
    height = h;
    if (prepared_ && prepared_->width == w && prepared_->height == h && prepared_->mesh == m &&
        prepared_->clear == clear)
        return;
    prepared_ = std::make_unique<Prepared>();
    prepared_->width = w;
    prepared_->height = h;
    prepared_->clear = clear;
    prepared_->mesh = m;
    if (m) prepared_->map = UvMap::FromMesh(*m);
}

bool PaintableTexture::PrepareRows(int rows) {
    if (!prepared_ || texture_) return true;
    return prepared_->done() || prepared_->Advance(rows);
}

// Takes what Prepare made when it was made for the texture as it is now being made.
bool PaintableTexture::TakePrepared() {
    std::unique_ptr<Prepared> p = std::move(prepared_);
    if (!p || p->width != width || p->height != height || p->mesh != usedMesh_ || p->clear != PackColor(clearColor))
        return false;
    while (!p->done()) p->Advance(p->height);
    texture_->width = width;
    texture_->height = height;
    texture_->pixels.swap(p->pixels);
    map_ = p->map;
    coverage_ = std::move(p->coverage);
    painted_ = std::move(p->painted);
    covered_ = p->covered;
    return true;
}

void PaintableTexture::Rebuild() {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        Log::Warning("paint texture size " + std::to_string(width) + "x" + std::to_string(height) +
                     " is out of range; using 128x128");
        width = height = 128;
    }
    if (!texture_) texture_ = std::make_shared<Texture2D>();
    texture_->name = gameObject() ? gameObject()->name + " paint" : "paint";

    usedMesh_ = ResolveMesh();
    MeshRenderer* mr = gameObject() ? gameObject()->GetComponent<MeshRenderer>() : nullptr;
    if (mr) mr->texture = texture_;
    if (!TakePrepared()) {
        texture_->Resize(width, height, PackColor(clearColor));
        if (usedMesh_) {
            map_ = UvMap::FromMesh(*usedMesh_);
            coverage_ = RasterizeCoverage(*usedMesh_, map_, width, height);
        } else {
            map_ = UvMap{};
            coverage_.assign(size_t(width) * size_t(height), 0);
        }
        covered_ = int(std::count(coverage_.begin(), coverage_.end(), uint8_t(1)));
        painted_.assign(size_t(width) * size_t(height), 0);
    }
    madeClear_ = PackColor(clearColor);
    pristine_ = true;
    anyPainted_ = false;
    uniformPainted_ = false;
    ++generation_;
    // Told at once, as one value (the texture may be drawn before this component's next flush):
    // nothing is left to tell until it is painted.
    texture_->MarkFilled(madeClear_);
    filledPending_ = false;
    dirty_ = false;
    dirtyRect_ = {};
}

void PaintableTexture::SetSize(int w, int h) {
    if (texture_ && pristine_ && w == width && h == height && madeClear_ == PackColor(clearColor) &&
        usedMesh_ == ResolveMesh()) {
        MeshRenderer* mr = gameObject() ? gameObject()->GetComponent<MeshRenderer>() : nullptr;
        if (!mr || mr->texture == texture_) return;  // nothing would come out different
    }
    width = w;
    height = h;
    Rebuild();
}

void PaintableTexture::SetMesh(std::shared_ptr<Mesh> m) {
    mesh = std::move(m);
    Rebuild();
}

void PaintableTexture::Written() { pristine_ = false; }

const std::shared_ptr<Texture2D>& PaintableTexture::texture() {
    Ensure();
    return texture_;
}

const std::vector<uint8_t>& PaintableTexture::coverage() {
    Ensure();
    return coverage_;
}

int PaintableTexture::coveredTexels() {
    Ensure();
    return covered_;
}

const UvMap& PaintableTexture::uvMap() {
    Ensure();
    return map_;
}

Vec2 PaintableTexture::WorldToTexel(Vec3 world) {
    Ensure();
    Vec3 local = gameObject() ? gameObject()->InverseTransformPoint(world) : world;
    return UvToTexel(map_(local.xy()), width, height);
}

int PaintableTexture::PaintDabAt(Vec3 world, float radius, const DabProfile& profile, const DabInk& ink) {
    Ensure();
    if (!(radius > 0) || covered_ == 0) return 0;
    Mat4 l2w = gameObject() ? gameObject()->LocalToWorld() : Mat4{};
    Vec3 local = l2w.Inverse().MultiplyPoint(world);

    DabShape shape;
    shape.centre = UvToTexel(map_(local.xy()), width, height);
    shape.radius = radius;
    // texel = T * local with T = [[w*a, w*c], [-h*b, -h*d]]; one texel step is T^-1 in local
    // space, and the object's own matrix takes it to world space.
    float t00 = float(width) * map_.a, t01 = float(width) * map_.c;
    float t10 = -float(height) * map_.b, t11 = -float(height) * map_.d;
    float det = t00 * t11 - t01 * t10;
    if (!(std::fabs(det) > 1e-20f)) return 0;
    float i00 = t11 / det, i01 = -t01 / det, i10 = -t10 / det, i11 = t00 / det;
    float w00 = l2w.m[0], w01 = l2w.m[3], w10 = l2w.m[1], w11 = l2w.m[4];
    shape.m00 = w00 * i00 + w01 * i10;
    shape.m01 = w00 * i01 + w01 * i11;
    shape.m10 = w10 * i00 + w11 * i10;
    shape.m11 = w10 * i01 + w11 * i11;

    for (ColorCounter* c : counters_) c->Sync();
    DabTarget target{texture_->pixels.data(), width, height, coverage_.data()};
    changes_.clear();
    // The changes are kept even with no counter on: they mark the texels painted.
    int changed = PaintDab(target, shape, profile, ink, &changes_);
    if (changed) {
        dirty_ = true;
        dirtyRect_.Add(DabBox(shape, width, height));
        for (ColorCounter* c : counters_) c->TexelsChanged(changes_.data(), changes_.size(), texture_->pixels.data());
        for (const TexelChange& ch : changes_) painted_[ch.index] = 1;
        anyPainted_ = true;
        uniformPainted_ = false;
        filledPending_ = false;
        Written();
    }
    return changed;
}

namespace {
// Every texel blended towards `col` at weight w (1..255), kept channels left alone.
void BlendAll(std::vector<uint32_t>& pixels, uint32_t col, uint32_t keep, int w) {
    for (uint32_t& px : pixels) {
        uint32_t ov = px;
        int r = int(ov & 255), g = int((ov >> 8) & 255), b = int((ov >> 16) & 255), a = int(ov >> 24);
        r += ((int(col & 255) - r) * w + 128) >> 8;
        g += ((int((col >> 8) & 255) - g) * w + 128) >> 8;
        b += ((int((col >> 16) & 255) - b) * w + 128) >> 8;
        a += ((int(col >> 24) - a) * w + 128) >> 8;
        uint32_t nv = uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
        px = (nv & ~keep) | (ov & keep);
    }
}

// Every texel set to `col` in the channels not kept; true when they all came out one value.
bool SetAll(std::vector<uint32_t>& pixels, uint32_t col, uint32_t keep) {
    if (pixels.empty()) return false;
    // Every channel taken: one value, written without reading what was there (an area done, a
    // tablet's 4 MB texture, in the frame of the tap).
    if (keep == 0) {
        std::fill(pixels.begin(), pixels.end(), col);
        return true;
    }
    const uint32_t set = col & ~keep, first = set | (pixels[0] & keep);
    uint32_t differ = 0;
    for (uint32_t& px : pixels) {
        px = set | (px & keep);
        differ |= px ^ first;
    }
    return differ == 0;
}
}  // namespace

void PaintableTexture::FillAll(const DabInk& ink, float strength) {
    Ensure();
    int w = int(std::lround(Clamp01(strength) * 256.0f));
    if (w == 0) return;
    const uint32_t keep = ink.channelKeep, col = ink.color;
    bool uniform = false;
    if (ink.blend == BlendMode::Replace && w < 128) {
        // A replace too weak to take leaves every texel as it is.
    } else if (ink.blend == BlendMode::Replace || w == 256) {
        uniform = SetAll(texture_->pixels, col, keep);
    } else {
        BlendAll(texture_->pixels, col, keep, w);
    }
    const bool erase = w == 256 && (col & ~keep) == (PackColor(clearColor) & ~keep);
    Rewritten(!erase);
    // A counter over a texture of one painted value has one class to look up, not a pass to make;
    // the renderer has no texel to read.
    uniformPainted_ = uniform && !erase;
    if (uniform) Filled(texture_->pixels[0]);
}

void PaintableTexture::TexelsRewritten() {
    Ensure();
    Rewritten(true);
}

void PaintableTexture::Filled(uint32_t value) {
    filledPending_ = true;
    filledValue_ = value;
}

void PaintableTexture::Rewritten(bool painted) {
    std::fill(painted_.begin(), painted_.end(), uint8_t(painted ? 1 : 0));
    anyPainted_ = painted;
    uniformPainted_ = false;
    filledPending_ = false;
    Written();
    ++generation_;
    dirty_ = true;
    dirtyRect_ = {0, 0, width, height};
}

void PaintableTexture::Attach(ColorCounter* c) {
    if (std::find(counters_.begin(), counters_.end(), c) == counters_.end()) counters_.push_back(c);
}

void PaintableTexture::Detach(ColorCounter* c) {
    counters_.erase(std::remove(counters_.begin(), counters_.end(), c), counters_.end());
}

// --- the switch ---

namespace {
std::vector<PaintableMesh*>& Switches() {
    static std::vector<PaintableMesh*> s;
    return s;
}
void Unlist(PaintableMesh* p) {
    auto& s = Switches();
    s.erase(std::remove(s.begin(), s.end(), p), s.end());
}
}  // namespace

void PaintableMesh::OnEnable() {
    on_ = true;
    if (std::find(Switches().begin(), Switches().end(), this) == Switches().end()) Switches().push_back(this);
}

void PaintableMesh::OnDisable() {
    on_ = false;
    Unlist(this);
}

PaintableMesh::~PaintableMesh() { Unlist(this); }

PaintableTexture* PaintableMesh::target() const {
    return gameObject() ? gameObject()->GetComponent<PaintableTexture>() : nullptr;
}

std::vector<PaintableMesh*> PaintableMesh::On(const World& world) {
    std::vector<PaintableMesh*> out;
    for (PaintableMesh* p : Switches())
        if (p->gameObject() && &p->gameObject()->world() == &world) out.push_back(p);
    return out;
}

}  // namespace cb
