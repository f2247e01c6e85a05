/*
 * Holds textures whose texels may be decoded long after their size is known, the codec hooks that
 * decode them, and the loaders for textures and sprites. A pending texture gets its texels from
 * the shared store of recent art, from a row reader in steps, or from one whole decode; whichever
 * it is, pendingFile_ ends empty and MarkChanged moves the version. That version is how a reader
 * of the texels learns that its copy is out of date, so code that writes pixels must finish with
 * MarkChanged.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Pages.h"
#include "engine/core/Resources.h"

namespace cb {

namespace {
uint8_t ToByte(float v) { return uint8_t(std::lround(Clamp01(v) * 255.0f)); }

// Below this a texture's texels usually come from memory the process already has.
constexpr size_t kPrefaultBytes = size_t(1) << 20;

// A PNG's size from its header (signature, then the IHDR chunk), without decoding it.
bool ReadPngSize(const std::string& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    // Just enough for the size: 8 bytes of signature, 4 of chunk length, 4 of chunk type, then
    // width at 16 and height at 20.
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!std::equal(sig, sig + 8, b) || !std::equal(b + 12, b + 16, "IHDR")) return false;
    // PNG stores numbers with the high byte first: 0, 0, 4, 0 reads as 1024.
    auto be = [&](int at) {
        return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
    };
    uint32_t W = be(16), H = be(20);
    // An image refused here is not lost: the loader then decodes it at once instead of later.
    if (W == 0 || H == 0 || W > 16384 || H > 16384) return false;
    w = int(W);
    h = int(H);
    return true;
}
ImageCodec::DecodeFn g_decode = nullptr;
ImageCodec::EncodeFn g_encode = nullptr;
ImageCodec::OpenRowsFn g_openRows = nullptr;

// The texels of recently decoded art, by file. Every scene load drops the textures nothing holds
// any more and the next scene asks for the same icons and sprites again: their texels are copied
// from here instead of decoded a second time in the frame that first draws them. A file that
// changed since (size or time of writing) is decoded again; the oldest entries go past the budget.
class DecodedArt {
public:
    static DecodedArt& Shared() {
        static auto* art = new DecodedArt;  // never destroyed: textures may go after static teardown
        return *art;
    }
    // Copies the kept texels out and moves the entry to the front, so art in use is the last to be
    // dropped. An entry whose stamp or size no longer matches is removed at once, and the caller
    // decodes afresh. The file's stamp is taken before the lock, so no thread waits on the disk.
    bool Find(const std::string& file, int w, int h, std::vector<uint32_t>& into) {
        const Stamp stamp = StampOf(file);
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->file != file) continue;
            if (it->stamp != stamp || it->w != w || it->h != h) {
                Drop(it);
                return false;
            }
            entries_.splice(entries_.begin(), entries_, it);
            into = it->pixels;
            return true;
        }
        return false;
    }
    void Keep(const std::string& file, int w, int h, const std::vector<uint32_t>& pixels) {
        const size_t bytes = pixels.size() * sizeof(uint32_t);
        // A quarter of the budget is 2 MiB: 1024 x 512 texels just fit, 1024 x 1024 are not kept.
        // One picture can therefore not push out everything else.
        if (bytes > kBudgetBytes / 4) return;  // large art is rare; it is not worth the memory
        const Stamp stamp = StampOf(file);
        std::lock_guard<std::mutex> lock(mutex_);
        // At most one entry per file; Find stops at the first match and relies on this.
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->file == file) {
                Drop(it);
                break;
            }
        entries_.push_front({file, stamp, w, h, pixels});
        bytes_ += bytes;
        while (bytes_ > kBudgetBytes && !entries_.empty()) Drop(std::prev(entries_.end()));
    }

    static constexpr size_t kBudgetBytes = size_t(8) << 20;

private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written{};
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::string file;
        Stamp stamp;
        int w = 0, h = 0;
        std::vector<uint32_t> pixels;
    };
    // The error_code forms do not throw: a file that cannot be read gets size 0, which does not
    // match the stamp of real art.
    static Stamp StampOf(const std::string& file) {
        std::error_code ec;
        Stamp s;
        s.size = std::filesystem::file_size(file, ec);
        if (ec) s.size = 0;
        s.written = std::filesystem::last_write_time(file, ec);
        return s;
    }
    // The caller holds mutex_. The bytes are subtracted first because the erase ends the iterator;
    // bytes_ must stay the sum over entries_ or the budget drifts.
    void Drop(std::list<Entry>::iterator it) {
        bytes_ -= it->pixels.size() * sizeof(uint32_t);
        entries_.erase(it);
    }
    std::list<Entry> entries_;  // the most recently used first
    size_t bytes_ = 0;
    std::mutex mutex_;
};
}  // namespace

uint32_t PackColor(const Color& c) { return PackRGBA(ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)); }

// Red is in the lowest byte and alpha in the highest: 0xFF0000FF is opaque red.
Color UnpackColor(uint32_t t) {
    return {float(t & 255) / 255.0f, float((t >> 8) & 255) / 255.0f, float((t >> 16) & 255) / 255.0f,
            float(t >> 24) / 255.0f};
}

// One counter for all textures, so no two changes share a number, even in different textures or
// threads. It starts at 1, which leaves 0 free to mean no version.
uint64_t Texture2D::NextVersion() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// Clamps the area to the texture and remembers it together with the version it replaced; only this
// latest step is kept.
void Texture2D::MarkChanged(TexelRect r) {
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, width);
    r.y1 = std::min(r.y1, height);
    previous_ = version_;
    version_ = NextVersion();
    changed_ = r;
}

// The value counts only while filledVersion_ equals version_, so any later change voids it without
// having to clear it.
void Texture2D::MarkFilled(uint32_t v) {
    MarkChanged();
    filledVersion_ = version_;
    filledValue_ = v;
}

// After versions 7 and then 9, a copy at 9 needs nothing, one at 7 needs just the last changed
// area, and one at 4 needs the whole texture, since older areas are not remembered.
TexelRect Texture2D::ChangedSince(uint64_t since) const {
    if (since == version_) return {};
    if (since == previous_ && previous_ != 0) return changed_;
    return {0, 0, width, height};
}

// A decode under way. Its texels stay apart from pixels until the last row is in, so a half-read
// picture is never shown as the texture's own.
struct Texture2D::RowDecode {
    std::unique_ptr<ImageRows> reader;
    std::vector<uint32_t> texels;
};

Texture2D::RowsInProgress::RowsInProgress() = default;
// A copy starts without the reader: progress through a file cannot be shared, so the copied
// texture begins its decode anew. Moves do carry it along.
Texture2D::RowsInProgress::RowsInProgress(const RowsInProgress&) {}
Texture2D::RowsInProgress::RowsInProgress(RowsInProgress&&) noexcept = default;
Texture2D::RowsInProgress& Texture2D::RowsInProgress::operator=(const RowsInProgress&) {
    // The progress held so far belonged to the texture being overwritten.
    state.reset();
    return *this;
}
Texture2D::RowsInProgress& Texture2D::RowsInProgress::operator=(RowsInProgress&&) noexcept = default;
Texture2D::RowsInProgress::~RowsInProgress() = default;

// Finishes the decode within this call. Rows already begun are carried to the end rather than
// thrown away.
void Texture2D::EnsureDecoded() {
    if (pendingFile_.empty()) return;
    if (rows_.state) {
        DecodeRows(SIZE_MAX);
        return;
    }
    if (!TakeKept()) DecodeWhole();
}

// Does about `texels` worth of decoding and returns true once nothing is pending. Only the row
// reader honours the amount: kept art and the fallback to a whole decode complete in one call.
bool Texture2D::DecodeRows(size_t texels) {
    if (pendingFile_.empty()) return true;
    if (!rows_.state) {
        if (TakeKept()) return true;
        if (!StartRows()) {
            DecodeWhole();
            return true;
        }
    }
    // 10000 texels of a 300-wide image are 33 rows. At least one row is read, so even a tiny
    // amount makes progress.
    const size_t band = std::max<size_t>(1, texels / size_t(std::max(1, width)));
    std::string error;
    // The band is cut to the height before the cast, as SIZE_MAX from EnsureDecoded would not fit
    // an int.
    const int read = rows_.state->reader->Read(int(std::min(band, size_t(height))), rows_.state->texels.data(), error);
    if (read < 0) {
        // The whole decode reads the file again and tells what is wrong with it.
        rows_.state.reset();
        DecodeWhole();
        return true;
    }
    // Compared with the full height: Read's result is taken as the rows done so far, not those of
    // this call.
    if (read < height) return false;
    std::vector<uint32_t> done = std::move(rows_.state->texels);
    rows_.state.reset();
    Decoded(std::move(done));
    return true;
}

bool Texture2D::TakeKept() {
    if (!DecodedArt::Shared().Find(pendingFile_, width, height, pixels)) return false;
    pendingFile_.clear();
    MarkChanged();
    return true;
}

// Sets rows_.state only once a reader is open, so a false return leaves nothing behind and the
// caller can decode whole.
bool Texture2D::StartRows() {
    if (!g_openRows || width <= 0 || height <= 0) return false;
    std::unique_ptr<ImageRows> reader = g_openRows(pendingFile_, width, height);
    if (!reader) return false;
    rows_.state = std::make_unique<RowDecode>();
    rows_.state->reader = std::move(reader);
    rows_.state->texels.assign(size_t(width) * size_t(height), 0);
    return true;
}

// Reads the file in one go. On failure the texture becomes fully transparent at its listed size
// and is no longer pending, so the error is logged once and not at every use; the blank is not put
// in the store.
void Texture2D::DecodeWhole() {
    std::string file = std::move(pendingFile_);
    pendingFile_.clear();
    auto t = ImageCodec::LoadFile(file);  // logs a failure
    if (t && (t->width != width || t->height != height)) {
        Log::Warning("Image " + file + " changed size since it was listed; using its new size");
        width = t->width;
        height = t->height;
    }
    if (t) {
        pixels = std::move(t->pixels);
        DecodedArt::Shared().Keep(file, width, height, pixels);
    } else {
        pixels.assign(size_t(width) * size_t(height), 0);
    }
    MarkChanged();
}

void Texture2D::Decoded(std::vector<uint32_t> texels) {
    std::string file = std::move(pendingFile_);
    pendingFile_.clear();
    pixels = std::move(texels);
    DecodedArt::Shared().Keep(file, width, height, pixels);
    MarkChanged();
}

// Discards the old contents: every texel becomes `fill`, even at an unchanged size. Negative sizes
// count as 0.
void Texture2D::Resize(int w, int h, uint32_t fill) {
    width = std::max(0, w);
    height = std::max(0, h);
    const size_t n = size_t(width) * height;
    if (n > pixels.capacity() && n * sizeof(uint32_t) >= kPrefaultBytes) {
        // A new block this big comes from the kernel page by page as it is first written, each
        // page a fault of its own (a tablet's frame is some 3000 of them); asked for at once,
        // before the fill, they come in one call at about two thirds of the cost.
        std::vector<uint32_t>().swap(pixels);
        // The swap has given the old block back, so reserve copies no old texels and the two
        // blocks are not held together.
        pixels.reserve(n);
        PrefaultForWriting(pixels.data(), n * sizeof(uint32_t));
    }
    pixels.assign(n, fill);
    MarkChanged();
}

void Texture2D::Fill(uint32_t v) {
    std::fill(pixels.begin(), pixels.end(), v);
    MarkChanged();
}

// A null texture is allowed and gives a nameless sprite with an empty rect; a ppu of 0 or less
// becomes 100.
std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> tex, float ppu, Vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    if (tex) {
        s->name = tex->name;
        s->rect = {0, 0, float(tex->width), float(tex->height)};
    }
    s->texture = std::move(tex);
    s->pixelsPerUnit = ppu > 0 ? ppu : 100;
    s->pivot = pivot;
    return s;
}

// A null openRows only costs the decoding in steps: StartRows then fails and textures decode
// whole.
void ImageCodec::Install(DecodeFn decode, EncodeFn encode, OpenRowsFn openRows) {
    g_decode = decode;
    g_encode = encode;
    g_openRows = openRows;
}
bool ImageCodec::Installed() { return g_decode != nullptr; }

std::shared_ptr<Texture2D> ImageCodec::LoadFile(const std::string& file) {
    if (!g_decode) {
        Log::Error("No image codec installed; cannot read " + file);
        return nullptr;
    }
    std::string err;
    auto t = g_decode(file, err);
    if (!t) Log::Error("Cannot read image " + file + ": " + err);
    return t;
}

bool ImageCodec::SavePng(const Texture2D& tex, const std::string& file) {
    if (!g_encode) {
        Log::Error("No image codec installed; cannot write " + file);
        return false;
    }
    std::string err;
    if (!g_encode(tex, file, err)) {
        Log::Error("Cannot write image " + file + ": " + err);
        return false;
    }
    return true;
}

void RegisterRenderLoaders() {
    Resources::RegisterLoader<Texture2D>([](const std::string& path) -> std::shared_ptr<Texture2D> {
        std::string f = Resources::FindFile(path, {".png"});
        if (f.empty()) {
            Log::Error("No image at resource path '" + path + "'");
            return nullptr;
        }
        int w = 0, h = 0;
        // With the size known from the header, a sprite can take its rect from the texture while
        // the texels still wait. If the header cannot be read, the full load below runs now and
        // logs what is wrong.
        if (ImageCodec::Installed() && ReadPngSize(f, w, h)) {
            auto t = std::make_shared<Texture2D>();
            t->width = w;
            t->height = h;
            t->name = path;
            t->DecodeLater(f);
            return t;
        }
        auto t = ImageCodec::LoadFile(f);
        if (t) t->name = path;
        return t;
    });
    Resources::RegisterLoader<Sprite>([](const std::string& path) -> std::shared_ptr<Sprite> {
        auto tex = Resources::Load<Texture2D>(path);
        if (!tex) return nullptr;
        auto s = Sprite::Create(tex);
        s->name = path;
        std::string meta = Resources::FindFile(path, {".sprite.json"});
        if (!meta.empty()) {
            // Settings apply one by one: with a good pixelsPerUnit and a malformed pivot, the
            // first stays set, the pivot keeps its default and the sprite is still returned.
            try {
                std::ifstream in(meta);
                nlohmann::json j = nlohmann::json::parse(in);
                if (j.contains("pixelsPerUnit") && j["pixelsPerUnit"].get<float>() > 0)
                    s->pixelsPerUnit = j["pixelsPerUnit"].get<float>();
                if (j.contains("pivot")) s->pivot = {j["pivot"][0].get<float>(), j["pivot"][1].get<float>()};
            } catch (const std::exception& e) {
                Log::Warning("Ignoring sprite settings " + meta + ": " + e.what());
            }
        }
        return s;
    });
}

}  // namespace cb
