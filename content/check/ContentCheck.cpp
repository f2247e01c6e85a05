/*
 * Walks a content folder, writes one line for each thing the game would miss or could not use, and
 * turns the result into an exit code of 0 or 1. RunContentCheck makes one Checker, whose Run goes
 * through words, pictures, gallery, pens, icons, sounds, particles and material in a fixed order.
 * The helpers go on after most failures, so one run can list many problems; a shared failure count
 * decides the result. Picture templates get the deepest look: flags, triangle meshes, lines traced
 * twice, and how much of each area a pen can reach. Summary closes the report with the totals.
 */
#include "content/check/ContentCheck.h"

#include "content/check/Reach.h"
#include "content/format/ContentJson.h"
#include "content/format/MainSequence.h"
#include "content/format/PictureIO.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <vector>

namespace cb {

namespace {

namespace fs = std::filesystem;

// Special pictures are numbered from 1, so these are 1 to 7; main pictures are numbered from 0.
constexpr int kSpecialPictures = 7;
constexpr int kMinGalleryTiles = 24;
constexpr int kPens = 6;
// What the screen uses for an area whose threshold is 0.
constexpr double kDefaultThreshold = 0.7;

// Bare names: Run adds the Icons/ folder and Sprite adds .png.
const char* kIcons[] = {"settings",  "undo", "pen",  "gallery", "forward", "back",    "sound", "music",
                        "vibration", "star", "tick", "lock",    "close",   "privacy", "done"};
// Unlike the icons, these carry their folder already and go to Sprite as they stand.
const char* kSprites[] = {"Sprites/Eraser", "Sprites/Dot",    "Sprites/Brush", "Sprites/Cross",       "Sprites/Circle",
                          "Sprites/Spark",  "Sprites/Swatch", "Sprites/Ring",  "Sprites/ProgressRing"};
const char* kSounds[] = {"Music",        "ButtonClick", "ColorPick", "SegmentComplete",
                         "AreaComplete", "EndScreen",   "LineDraw",  "Painting"};

// Holds the state of one pass over one folder. The counts only grow, so a second Run on the same
// object would add to the first one's totals. The output stream is kept by reference and must
// outlive the checker.
class Checker {
public:
    Checker(std::string dir, std::ostream& out) : dir_(std::move(dir)), out_(out) {}

    // Records a problem without stopping. The count it raises is what makes Run return 1 and
    // Template return false.
    void Fail(const std::string& path, const std::string& reason) {
        out_ << path << ": " << reason << "\n";
        ++failures_;
    }

    std::string File(const std::string& rel) const { return dir_ + "/" + rel; }

    // A PNG exists and starts with the PNG signature.
    bool Sprite(const std::string& resource) {
        std::string path = File(resource + ".png");
        std::ifstream in(path, std::ios::binary);
        char sig[8] = {};
        // Both strings are built with a length of 8, so the comparison covers exactly the
        // signature bytes. Nothing after them is read, and the image is not decoded.
        if (!in || !in.read(sig, 8) || std::string(sig, 8) != std::string("\x89PNG\r\n\x1a\n", 8)) {
            Fail(path, in ? "not a PNG image" : "missing sprite");
            return false;
        }
        ++sprites_;
        return true;
    }

    // A WAV file has RIFF at byte 0 and WAVE at byte 8; the four bytes between hold a size and are
    // not compared.
    void Sound(const std::string& name) {
        std::string path = File("Sounds/" + name + ".wav");
        std::ifstream in(path, std::ios::binary);
        char head[12] = {};
        if (!in || !in.read(head, 12) || std::string(head, 4) != "RIFF" || std::string(head + 8, 4) != "WAVE") {
            Fail(path, in ? "not a WAV file" : "missing sound");
            return;
        }
        ++sounds_;
    }

    // The whole file; false, with a failure, when it cannot be read.
    bool Text(const std::string& path, std::string& out) {
        std::error_code ec;
        std::ifstream in(path, std::ios::binary);
        // Opening a directory as a stream can succeed on Linux, so it is ruled out separately. The
        // error code overload keeps this test from throwing.
        if (!in || fs::is_directory(path, ec)) {
            Fail(path, "missing");
            return false;
        }
        out.assign(std::istreambuf_iterator<char>(in), {});
        return true;
    }

    // Each reader error already names its file: "file: where: why".
    void Report(const ContentErrors& errors) {
        for (const std::string& e : errors) {
            out_ << e << "\n";
            // Counted one by one, as Fail does, so a file with three reader errors adds three
            // failures.
            ++failures_;
        }
    }

    // Parses one template and checks what the game relies on. `kind`: 0 main, 1 gallery, 2 special.
    bool Template(const std::string& resource, int kind) {
        // A template that cannot be read ends the check here, since the steps below need its
        // contents. Otherwise they run on after a failure and report what they find.
        std::string path = PictureFilePath(dir_, resource);
        PictureTemplate pic;
        PictureError err;
        if (!ReadPictureFile(path, pic, err)) {
            Fail(path, err.line ? "line " + std::to_string(err.line) + ": " + err.reason : err.reason);
            return false;
        }
        // Remembered so that the result speaks for this template alone: true means that nothing
        // was added to the count from here on.
        size_t before = failures_;
        const PicCharacter& c = pic.character;
        if (kind == 0 && (c.GalleryCharacter || !c.hasOutlineDrawer))
            Fail(path, "a main picture must have an outline drawer and GalleryCharacter clear");
        if (kind == 1 && (!c.GalleryCharacter || !c.canScaleInGallery))
            Fail(path, "a gallery picture must have GalleryCharacter and canScaleInGallery set");
        if (kind == 2 && (!c.GalleryCharacter || c.canScaleInGallery || c.hasOutlineDrawer))
            Fail(path,
                 "a special picture must have GalleryCharacter set, canScaleInGallery clear and no outline drawer");
        if (kind == 2 && (!pic.realistic.present || !pic.ereaser.present))
            Fail(path, "a special picture needs its Ereaser object with the realistic objects");
        if (kind == 2 && pic.realistic.present) {
            if (pic.realistic.dotName != "dummyTexture") Fail(path, "the realistic dot must be named dummyTexture");
            if (pic.realistic.count <= 0) Fail(path, "realistic count must be positive");
        }
        if (c.isEreaserWork && !pic.ereaser.present) Fail(path, "an eraser picture needs its Ereaser object");
        if (pic.areas.empty()) Fail(path, "no paint areas");
        if (kind == 0 && pic.segments.empty()) Fail(path, "no outline segments");
        // The reach of each area is the costly part: measured side by side, reported in order.
        std::vector<std::future<AreaReach>> reaches;
        // Each task holds a reference into pic.areas, so the vector must not change while they
        // run. Futures from std::async wait in their destructor, and reaches is destroyed before
        // pic, so the references stay valid even when an exception leaves this method.
        for (const PicArea& a : pic.areas)
            reaches.push_back(std::async(std::launch::async, [&a] { return MeasureReach(a); }));
        // get() waits for the areas in index order and passes on an exception from its task.
        // AreaChecks runs on this thread, so the failure count and the output need no lock.
        for (size_t i = 0; i < pic.areas.size(); ++i) AreaChecks(path, pic.areas[i], i, reaches[i].get());
        for (size_t i = 0; i < pic.segments.size(); ++i) {
            const PicSegment& s = pic.segments[i];
            std::string where = "segment " + std::to_string(i);
            if (s.points.size() < 2) Fail(path, where + " has fewer than two control points");
            if (s.width <= 0) Fail(path, where + " has no line width");
            std::string retrace = Retrace(s);
            if (!retrace.empty()) Fail(path, where + " " + retrace);
            if (s.hasStray) {
                if (!c.isEreaserWork)
                    Fail(path, where + " has a stray line on a picture that is not an eraser picture");
                if (s.stray.points.size() < 2) Fail(path, where + ": stray line has fewer than two points");
            }
        }
        // Each pair is asked both ways because RunsAlong tests only the control points of its
        // first argument. A straight line from 0 to 10 with two points has neither on a short line
        // from 4 to 5 lying on it, but the short line's points do lie on the long one.
        for (size_t i = 0; i < pic.segments.size(); ++i)
            for (size_t k = i + 1; k < pic.segments.size(); ++k)
                if (RunsAlong(pic.segments[i], pic.segments[k]) || RunsAlong(pic.segments[k], pic.segments[i]))
                    Fail(path, "segments " + std::to_string(i) + " and " + std::to_string(k) + " trace the same line");
        if (c.isEreaserWork) {
            int strays = 0;
            for (const PicSegment& s : pic.segments) strays += s.hasStray;
            if (strays == 0) Fail(path, "an eraser picture without stray lines");
            ++erasers_;
        }
        for (size_t i = 0; i < pic.scenery.size(); ++i)
            MeshChecks(path, "scenery " + std::to_string(i), pic.scenery[i].mesh);
        return failures_ == before;
    }

    // Points closer than this to a line are on it; a stretch this long on it is traced twice.
    static constexpr double kOnLine = 0.02, kRun = 0.4;

    // A segment that runs over its own line makes the player trace it twice: the art drew the
    // line twice and the copies were joined. Empty when the segment is sound.
    static std::string Retrace(const PicSegment& s) {
        // A closed line gets its first point again at the end, so that the closing edge is
        // measured and searched like the others.
        std::vector<PicVec2> p = s.points;
        if (p.size() < 2) return {};
        if (s.closed) p.push_back(p.front());
        size_t n = p.size();
        // arc[i] is the length of the line from its start to point i; the last entry is the whole
        // length.
        std::vector<double> arc(n, 0);
        for (size_t i = 1; i < n; ++i) arc[i] = arc[i - 1] + Distance(p[i - 1], p[i]);
        double total = arc.back();
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const PicVec2& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        // A closed line around a box is at most its perimeter when convex; a wavy or starry
        // outline adds some, a loop drawn twice doubles it.
        double perimeter = 2.0 * ((double(x1) - x0) + (double(y1) - y0));
        // A unit square has perimeter 4, so its limit is 6.5: once round gives 4 and passes, twice
        // gives 8 and fails. The added 0.5 gives small shapes some slack. Open lines skip this
        // test.
        if (s.closed && total > 1.5 * perimeter + 0.5) {
            char buf[128];
            std::snprintf(buf, sizeof buf,
                          "is %.2f units long around a box of perimeter %.2f: it goes round more than once", total,
                          perimeter);
            return buf;
        }
        // A point lying on a stretch of the line far from it along the line is a retrace; a
        // crossing gives an isolated point, a doubled line a run of them.
        constexpr double kAway = 0.3;
        // Distance between two positions measured along the line. On a closed line the shorter way
        // round counts: with a length of 10, positions 0.1 and 9.9 are 0.2 apart, so points on
        // either side of the seam are still neighbours.
        auto along = [&](double a, double b) {
            double d = std::fabs(a - b);
            return s.closed ? std::min(d, total - d) : d;
        };
        // Position where the current run of points on the line began; -1 means that there is no
        // run.
        double runStart = -1;
        for (size_t i = 0; i < n; ++i) {
            bool on = false;
            for (size_t k = 0; k + 1 < n && !on; ++k) {
                // Edges that begin or end within kAway of the point along the line are passed
                // over. Without this each point would lie on its own two edges and every line
                // would look retraced.
                if (along(arc[i], arc[k]) < kAway || along(arc[i], arc[k + 1]) < kAway ||
                    (arc[k] <= arc[i] && arc[i] <= arc[k + 1]))
                    continue;
                on = DistanceToEdge(p[i], p[k], p[k + 1]) < kOnLine;
            }
            if (!on) {
                runStart = -1;
                continue;
            }
            if (runStart < 0) runStart = arc[i];
            // A run is measured from its first point, so a lone point has length 0 and a crossing
            // passes. With points at 2.0, 2.2 and 2.5 lying on another stretch, the third makes
            // the run 0.5 and is reported.
            if (arc[i] - runStart >= kRun) {
                char buf[128];
                // The remainder turns the point added to a closed line back into control point 0.
                std::snprintf(buf, sizeof buf, "retraces its own line (around control point %zu, %.2f units along)",
                              i % s.points.size(), arc[i]);
                return buf;
            }
        }
        return {};
    }

    // Whether a stretch of `a` lies on `b`: the art's line was drawn twice and both copies are traced.
    static bool RunsAlong(const PicSegment& a, const PicSegment& b) {
        // Walks the control points of `a` against the edges of `b`. The closing edge of `b` is
        // added when it has more than two points; with two it would only repeat the one edge. The
        // closing edge of `a` is not walked.
        std::vector<PicVec2> q = b.points;
        if (b.closed && q.size() > 2) q.push_back(q.front());
        // `at` is the distance covered along `a` so far; runStart works as in Retrace.
        double runStart = -1, at = 0;
        for (size_t i = 0; i < a.points.size(); ++i) {
            if (i > 0) at += Distance(a.points[i - 1], a.points[i]);
            bool on = false;
            for (size_t k = 0; k + 1 < q.size() && !on; ++k) on = DistanceToEdge(a.points[i], q[k], q[k + 1]) < kOnLine;
            if (!on) {
                runStart = -1;
                // One point off the line ends the run, so short touches in separate places do not
                // add up to kRun.
                continue;
            }
            if (runStart < 0) runStart = at;
            if (at - runStart >= kRun) return true;
        }
        return false;
    }

    static double Distance(PicVec2 a, PicVec2 b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }
    // Projects p onto the edge and clamps t to 0..1, so past an end the distance is to that end.
    // For p (3, 1) and an edge from (0, 0) to (2, 0), t is 1.5, clamped to 1, and the distance is
    // about 1.41. An edge of no length takes t = 0, which avoids dividing by zero.
    static double DistanceToEdge(PicVec2 p, PicVec2 a, PicVec2 b) {
        double dx = double(b.x) - a.x, dy = double(b.y) - a.y, l2 = dx * dx + dy * dy;
        double t = l2 > 0 ? std::clamp(((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
        return std::hypot(double(a.x) + t * dx - p.x, double(a.y) + t * dy - p.y);
    }

    // Vertices are looked up directly by index, so each index must already be within the vertex
    // list.
    void MeshChecks(const std::string& path, const std::string& where, const PicMesh& m) {
        if (m.indices.empty()) Fail(path, where + " has no triangles");
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const PicVec2 &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                          &c = m.vertices[m.indices[t + 2]];
            double ar =
                0.5 * std::fabs((double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x));
            // The area is half the cross product of two sides, taken without sign so that winding
            // does not matter. Only the first such triangle is reported, which keeps a bad mesh
            // from flooding the output.
            if (ar < 1e-8) {
                Fail(path, where + " has a degenerate triangle (#" + std::to_string(t / 3) + ")");
                return;
            }
        }
    }

    void AreaChecks(const std::string& path, const PicArea& a, size_t i, const AreaReach& reach) {
        std::string where = "area " + std::to_string(i);
        MeshChecks(path, where, a.mesh);
        // Sum of the triangles' areas without sign. Overlapping triangles count twice, so they can
        // push the sum over the reference just as gaps push it under.
        double tri = 0;
        for (size_t t = 0; t + 2 < a.mesh.indices.size(); t += 3) {
            const PicVec2 &p = a.mesh.vertices[a.mesh.indices[t]], &q = a.mesh.vertices[a.mesh.indices[t + 1]],
                          &r = a.mesh.vertices[a.mesh.indices[t + 2]];
            tri +=
                0.5 * std::fabs((double(q.x) - p.x) * (double(r.y) - p.y) - (double(q.y) - p.y) * (double(r.x) - p.x));
        }
        if (a.refArea <= 0) Fail(path, where + " has no reference area");
        else if (std::fabs(tri - a.refArea) > 0.02 * a.refArea) {
            std::ostringstream s;
            s << where << ": triangles cover " << tri << " of the shapes' " << a.refArea << " units²";
            Fail(path, s.str());
        }
        int same = 0;
        for (const PicColor& c : a.colors) same += SameColor(c, a.correct);
        // Exactly one is wanted: 0 means the right colour cannot be picked, and 2 or more that it
        // is offered repeatedly.
        if (same != 1)
            Fail(path, where + ": its candidate colours hold the correct colour " + std::to_string(same) + " times");
        if (a.colors.size() < 3) Fail(path, where + " has fewer than three candidate colours");
        // 0 is allowed, because ReachCheck takes it as the default threshold.
        if (a.maxRatio < 0 || a.maxRatio > 1) Fail(path, where + ": threshold outside 0..1");
        // The reach is judged only when the middle point is inside, since the pen's path starts
        // there.
        if (!InsideMesh(a.mesh, a.MidPoint)) Fail(path, where + ": MidPoint lies outside the area");
        else ReachCheck(path, where, a, reach);
    }

    // Every area can be finished: a pen from its middle point reaches its threshold, and more.
    void ReachCheck(const std::string& path, const std::string& where, const PicArea& a, const AreaReach& reach) {
        // An area with maxRatio 0 is held to 0.7, one with 0.85 to 0.85.
        double threshold = a.maxRatio > 0 ? a.maxRatio : kDefaultThreshold;
        // Keeps the tightest area for the summary, whether or not it goes on to fail. A share of
        // 0.95 over a threshold of 0.7 leaves 0.25 to spare. Areas without counted texels are left
        // out, as they have no share to compare.
        if (reach.counted > 0 && reach.Share() - threshold < leastSpare_) {
            leastSpare_ = reach.Share() - threshold;
            leastSpareAt_ = path + " " + where;
        }
        if (reach.counted == 0) {
            Fail(path, where + ": its triangles cover no texel of its paint texture");
        } else if (reach.Share() < threshold + kReachMargin) {
            // Reaching the threshold exactly is not enough; the margin has to be there as well.
            char buf[200];
            std::snprintf(buf, sizeof buf,
                          ": a pen from its middle point reaches %.3f of its texels, under its threshold %.2f + %.2f",
                          reach.Share(), threshold, kReachMargin);
            Fail(path, where + buf);
        }
    }

    // The three cross products tell on which side of each edge p lies; p is outside a triangle
    // only when they have mixed signs. This works for either winding, and a point on an edge
    // counts as inside. For (0, 0), (1, 0), (0, 1) and p (0.25, 0.25) they are 0.25, 0.5 and 0.25,
    // so p is inside. An empty mesh gives false.
    static bool InsideMesh(const PicMesh& m, PicVec2 p) {
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const PicVec2 &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                          &c = m.vertices[m.indices[t + 2]];
            double d1 = (p.x - b.x) * (a.y - b.y) - (a.x - b.x) * (p.y - b.y);
            double d2 = (p.x - c.x) * (b.y - c.y) - (b.x - c.x) * (p.y - c.y);
            double d3 = (p.x - a.x) * (c.y - a.y) - (c.x - a.x) * (p.y - a.y);
            bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) return true;
        }
        return false;
    }

    int Run() {
        // Without the folder each later check would fail too, so the run ends with this one
        // failure and the summary.
        if (!fs::is_directory(dir_)) {
            Fail(dir_, "content folder not found");
            Summary();
            return 1;
        }
        // Words: one a line, line k the caption of picture id k.
        std::vector<std::string> words;
        std::string wordsPath = File("Categories/TestFolder/Words/words.txt");
        if (std::string text; Text(wordsPath, text)) words = ReadWords(text);
        else Fail(wordsPath, "missing words text asset");
        for (int id = 0; id < kMainPictures; ++id) {
            std::string res = "Categories/0/" + std::to_string(id);
            if (Template(res, 0)) ++main_;
            // Word k belongs to picture k, so a list of 10 words leaves the ids from 10 on without
            // a caption.
            if (id >= static_cast<int>(words.size())) Fail(wordsPath, "no word for picture id " + std::to_string(id));
            Sprite("Previews/" + std::to_string(id));
        }
        if (std::string text; Text(File("Gallery/tiles.json"), text)) {
            ContentErrors errors;
            std::vector<GalleryTile> tiles = ReadGalleryTiles(text, File("Gallery/tiles.json"), errors);
            Report(errors);
            {
                for (const GalleryTile& t : tiles) {
                    std::string n = std::to_string(t.n);
                    // A tile has two numbers: x picks its picture template and n its three
                    // sprites.
                    bool ok = Template("Categories/1/" + std::to_string(t.x), 1);
                    // The call stands before `&& ok` so that it runs even after a failure; the
                    // other way round, the first missing file would hide the rest.
                    ok = Sprite("Gallery updated/colored/colored " + n) && ok;
                    ok = Sprite("Gallery updated/progression/uncolored" + n) && ok;
                    ok = Sprite("Gallery updated/finished/" + n) && ok;
                    if (ok) ++gallery_;
                }
                if (tiles.size() < kMinGalleryTiles)
                    Fail(File("Gallery/tiles.json"),
                         "fewer than " + std::to_string(kMinGalleryTiles) + " gallery tiles");
            }
        }
        for (int n = 1; n <= kSpecialPictures; ++n) {
            std::string s = std::to_string(n);
            bool ok = Template("Categories/2/" + s, 2);
            // Three images for each picture, told apart by leading zeros: for 3 they are 03, 3 and
            // 003.
            ok = Sprite("Gallery updated/SPECIAL LEVEL/images/0" + s) && ok;
            ok = Sprite("Gallery updated/SPECIAL LEVEL/images/" + s) && ok;
            ok = Sprite("Gallery updated/SPECIAL LEVEL/images/00" + s) && ok;
            ok = Sprite("Realistic/" + s) && ok;
            if (ok) ++special_;
        }
        if (std::string text; Text(File("Pens/pens.json"), text)) {
            ContentErrors errors;
            std::vector<PenEntry> pens = ReadPens(text, File("Pens/pens.json"), errors);
            Report(errors);
            // A wrong number of pens is reported, but the entries that were read still have their
            // sprites checked.
            if (pens.size() != size_t(kPens))
                Fail(File("Pens/pens.json"),
                     std::to_string(pens.size()) + " pens; the game has " + std::to_string(kPens));
            for (const PenEntry& p : pens)
                if (!p.sprite.empty()) Sprite(p.sprite);
        }
        // These numbered images are required whatever sprites pens.json names.
        for (int i = 0; i < kPens; ++i) Sprite("Pens/" + std::to_string(i));
        for (const char* icon : kIcons) Sprite(std::string("Icons/") + icon);
        for (const char* s : kSprites) Sprite(s);
        for (const char* s : kSounds) Sound(s);
        std::error_code ec;
        // With an error code, a folder that cannot be opened gives an empty loop instead of an
        // exception. The completion particle is looked up by name below, so its absence still
        // shows.
        for (auto& e : fs::directory_iterator(File("Particles"), ec)) {
            if (e.path().extension() != ".particle") continue;
            std::string path = e.path().string(), text;
            ParticleSettings p;
            ContentErrors errors;
            if (!Text(path, text) || !ReadParticle(text, path, p, errors)) {
                // When Text failed it has already reported the file and the list is empty, so
                // nothing is added twice.
                Report(errors);
                continue;
            }
            if (!p.sprite.empty()) Sprite(p.sprite);
            for (const std::string& word : p.praise) Sprite(word);
        }
        const std::string completion = File("Particles/CompletionParticle.particle");
        if (std::string text; Text(completion, text)) {
            ParticleSettings p;
            ContentErrors errors;
            // Reader errors are not reported here, because the loop over the folder has already
            // listed them for this file.
            if (ReadParticle(text, completion, p, errors)) {
                if (p.sprite.empty()) Fail(completion, "the completion burst needs a sprite");
                if (!p.destroyWhenDone) Fail(completion, "the burst must remove itself");
                if (p.praise.empty()) Fail(completion, "the completion burst needs its words of praise");
            }
        } else {
            Fail(completion, "missing");
        }
        if (std::string text; Text(File("Materials/Mat 7.mat"), text)) {
            MaterialSettings m;
            ContentErrors errors;
            // The colour is looked at only when the material was read; otherwise the reader's own
            // errors are shown.
            if (!ReadMaterial(text, File("Materials/Mat 7.mat"), m, errors)) Report(errors);
            else if (!m.hasColor) Fail(File("Materials/Mat 7.mat"), "the material has no _Color property");
        } else {
            Fail(File("Materials/Mat 7.mat"), "missing");
        }
        if (erasers_ < 3) Fail(dir_ + "/Categories/0", "fewer than three eraser pictures");
        if (!fs::exists(File("CREDITS.md"))) Fail(File("CREDITS.md"), "missing credits");
        Summary();
        return failures_ ? 1 : 0;
    }

    void Summary() {
        // Empty when no area had its reach measured, and then there is no smallest value to show.
        if (!leastSpareAt_.empty()) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.3f", leastSpare_);
            out_ << "reach: the least share a pen reaches above an area's threshold is " << buf << " (" << leastSpareAt_
                 << ")\n";
        }
        out_ << "content check: " << (failures_ ? std::to_string(failures_) + " failures" : std::string("ok"))
             << "; main pictures " << main_ << ", gallery tiles " << gallery_ << ", special pictures " << special_
             << ", eraser pictures " << erasers_ << ", sprites " << sprites_ << ", sounds " << sounds_ << "\n";
    }

private:
    std::string dir_;
    std::ostream& out_;
    size_t failures_ = 0;
    // Starts above any difference between a share and a threshold within 0..1, so the first
    // measured area replaces it.
    double leastSpare_ = 2;  // reachable share minus threshold, over every area
    std::string leastSpareAt_;
    // Pictures and tiles count once when their checks pass. Sprites count successful checks, not
    // distinct files, so a sprite named in two places counts twice.
    int main_ = 0, gallery_ = 0, special_ = 0, erasers_ = 0, sprites_ = 0, sounds_ = 0;
};

}  // namespace

// Turns an exception, such as a file system error or one passed on from a reach task, into a
// printed line and the result 1. In that case the summary is not written.
int RunContentCheck(const std::string& contentDir, std::ostream& out) {
    try {
        return Checker(contentDir, out).Run();
    } catch (const std::exception& e) {
        out << contentDir << ": content check stopped: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace cb
