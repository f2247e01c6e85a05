/*
 * Reads and writes picture templates as line-based text: a header with the format version, an
 * optional name, then blocks that each run to an `end` line. ParsePicture moves one Parser over
 * the text; Block splits each line into a key and Args, a callback per block kind stores the
 * values, and number lists are drawn from the same cursor across lines. A fault fills the
 * PictureError and throws Fail, which ParsePicture turns into false, so the functions in between
 * need no return checks. WritePicture emits the same keys through Writer, each stray right after
 * its segment, because the parser accepts it only once the segment exists.
 */
#include "content/format/PictureIO.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace cb {

std::string PictureError::ToString() const {
    std::string s = path;
    if (line > 0) s += ":" + std::to_string(line);
    return s + ": " + reason;
}

// "content" and "content/" give the same path, while an empty directory adds no slash and so
// leaves the path relative.
std::string PictureFilePath(const std::string& contentDir, const std::string& resourcePath) {
    std::string dir = contentDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + resourcePath + ".pic";
}

namespace {

// Carries nothing, because Parser::Error has filled the PictureError before throwing it.
struct Fail {};

// A cursor over the text that hands out lines and, for number lists, tokens across lines.
class Parser {
public:
    // Keeps a view of the text and references to the error and the path, so these must outlive the
    // parser. The lines and tokens it hands out are views into that text too.
    Parser(std::string_view text, PictureError& err, const std::string& path) : text_(text), err_(err), path_(path) {}

    [[noreturn]] void Error(const std::string& reason) { Error(line_, reason); }
    [[noreturn]] void Error(int line, const std::string& reason) {
        err_.path = path_;
        err_.line = line;
        err_.reason = reason;
        throw Fail{};
    }

    // Next non-blank, non-comment line, trimmed. False at the end of the text.
    bool NextLine(std::string_view& out) {
        while (pos_ < text_.size()) {
            size_t end = text_.find('\n', pos_);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view l = text_.substr(pos_, end - pos_);
            // Kept before the counter moves on, since posLine_ will name the following line by the
            // time this one is handed out.
            int number = posLine_;
            // After a last line without '\n' this is one past the size, which is why the loops
            // test with < rather than !=.
            pos_ = end + 1;
            ++posLine_;
            l = Trim(l);
            if (l.empty() || l[0] == '#') continue;
            // Skipped lines do not touch line_, so at the end of the text it still names the last
            // statement read.
            line_ = number;
            out = l;
            return true;
        }
        return false;
    }

    // Next whitespace-separated token, crossing lines (used for number lists).
    std::string_view NextToken(const char* what) {
        // Newlines are counted while skipping, so that an error in a long list names the line of
        // the bad number.
        while (pos_ < text_.size() && IsSpace(text_[pos_])) {
            if (text_[pos_] == '\n') ++posLine_;
            ++pos_;
        }
        if (pos_ >= text_.size()) Error(std::string("unexpected end of file in ") + what);
        line_ = posLine_;
        // Comments are recognised only between statements. Inside a list a '#' that starts a token
        // is refused here.
        if (text_[pos_] == '#') Error(std::string("comment inside the numbers of ") + what);
        size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    // After a number list, the rest of the current line must be empty.
    void EndOfList(const char* what) {
        // Stops at the '\n' without taking it. The next NextLine then sees an empty rest of line,
        // skips it and counts it, which keeps posLine_ right.
        while (pos_ < text_.size() && text_[pos_] != '\n') {
            if (!IsSpace(text_[pos_])) Error(std::string("too many numbers in ") + what);
            ++pos_;
        }
    }

    // Block parsers take this before reading on, while it still names the line that opened the
    // block.
    int line() const { return line_; }

    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    // '\r' counts as space, so files with "\r\n" line ends read the same as those with "\n".
    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
        while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
        return s;
    }

private:
    std::string_view text_;
    PictureError& err_;
    const std::string& path_;
    size_t pos_ = 0;
    int posLine_ = 1;  // the line pos_ is on
    int line_ = 0;     // the line of the last statement or number read
};

// One statement: its key and the arguments after it.
struct Statement {
    std::string_view key;
    std::string_view rest;
};

// "area Left eye" gives the key "area" and the rest "Left eye". NextLine has trimmed the line and
// skipped blank ones, so the key is not empty.
Statement Split(std::string_view l) {
    size_t sp = 0;
    while (sp < l.size() && !Parser::IsSpace(l[sp])) ++sp;
    return {l.substr(0, sp), Parser::Trim(l.substr(sp))};
}

// The arguments of one statement, taken from the front. Each getter removes what it reads, and
// Done then refuses anything left over, so a field with too many values is an error instead of
// being cut short.
class Args {
public:
    Args(Parser& p, std::string_view key, std::string_view rest) : p_(p), key_(key), rest_(rest) {}

    std::string_view Token() {
        while (!rest_.empty() && Parser::IsSpace(rest_.front())) rest_.remove_prefix(1);
        if (rest_.empty()) p_.Error("missing value for '" + std::string(key_) + "'");
        size_t n = 0;
        while (n < rest_.size() && !Parser::IsSpace(rest_[n])) ++n;
        std::string_view t = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return t;
    }
    void Done() {
        if (!Parser::Trim(rest_).empty())
            p_.Error("unexpected '" + std::string(Parser::Trim(rest_)) + "' after '" + std::string(key_) + "'");
    }
    float Float() { return ParseFloat(p_, Token(), key_); }
    // No return is needed after the error, because Parser::Error is marked as not returning.
    bool Bool() {
        std::string_view t = Token();
        if (t == "0") return false;
        if (t == "1") return true;
        p_.Error("'" + std::string(key_) + "' wants 0 or 1, not '" + std::string(t) + "'");
    }
    int Int() { return ParseInt(p_, Token(), key_); }
    PicVec2 Vec2() {
        // Read in a statement of its own, so the tokens are plainly taken in the file's order, x
        // before y.
        float x = Float();
        return {x, Float()};
    }
    PicVec3 Vec3() {
        float x = Float();
        float y = Float();
        return {x, y, Float()};
    }
    PicColor Color() { return ParseColor(p_, Token(), key_); }
    // Takes the remaining text whole, inner spaces included, for names and paths. Unlike Token it
    // accepts an empty value, and it empties rest_ so that Done passes.
    std::string Rest() {
        std::string_view s = Parser::Trim(rest_);
        rest_ = {};
        return std::string(s);
    }
    bool Empty() const { return Parser::Trim(rest_).empty(); }

    static float ParseFloat(Parser& p, std::string_view t, std::string_view key) {
        float v = 0;
        const char* b = t.data();
        // from_chars does not accept a leading '+', so it is stepped over.
        if (!t.empty() && *b == '+') ++b;
        auto r = std::from_chars(b, t.data() + t.size(), v);
        // The pointer test refuses trailing text as in "1.5x"; isfinite refuses "inf" and "nan",
        // which from_chars reads as valid numbers.
        if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v))
            p.Error("bad number '" + std::string(t) + "' for '" + std::string(key) + "'");
        return v;
    }
    // Read as long long first, so that a value outside int is seen and refused instead of
    // wrapping. A leading '+' is not accepted here, unlike in ParseFloat.
    static int ParseInt(Parser& p, std::string_view t, std::string_view key) {
        long long v = 0;
        auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (r.ec != std::errc() || r.ptr != t.data() + t.size() || v < -2147483647 || v > 2147483647)
            p.Error("bad integer '" + std::string(t) + "' for '" + std::string(key) + "'");
        return static_cast<int>(v);
    }
    static PicColor ParseColor(Parser& p, std::string_view t, std::string_view key) {
        auto hex = [&](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (t.size() != 7 && t.size() != 9) goto bad;
        if (t[0] != '#') goto bad;
        {
            // The braces close this array's scope before the label: a goto may not jump forward
            // into the scope of an initialised variable. The fourth value stays 1 when no alpha is
            // given.
            float c[4] = {1, 1, 1, 1};
            // Three pairs for seven characters, four for nine. "#3366cc" gives 51, 102 and 204,
            // which become 0.2, 0.4 and 0.8.
            for (size_t i = 0; i < (t.size() - 1) / 2; ++i) {
                int h = hex(t[1 + 2 * i]), l = hex(t[2 + 2 * i]);
                if (h < 0 || l < 0) goto bad;
                c[i] = static_cast<float>(h * 16 + l) / 255.0f;
            }
            return {c[0], c[1], c[2], c[3]};
        }
    bad:
        p.Error("bad colour '" + std::string(t) + "' for '" + std::string(key) + "' (want #rrggbb or #rrggbbaa)");
    }

private:
    Parser& p_;
    std::string_view key_;
    std::string_view rest_;
};

// Reads the count that opens a number list and checks that nothing follows it on its line. The
// limit is applied before the caller sizes a vector from the result.
int Count(Parser& p, Args& a, const char* what, int limit) {
    int n = a.Int();
    a.Done();
    if (n < 0 || n > limit) p.Error(std::string("bad count for ") + what);
    return n;
}

std::vector<PicVec2> ReadPoints(Parser& p, Args& a, const char* what) {
    int n = Count(p, a, what, 10'000'000);
    std::vector<PicVec2> pts(static_cast<size_t>(n));
    // A pair may be split over two lines, since the tokens are read without regard to line ends.
    for (auto& v : pts) {
        v.x = Args::ParseFloat(p, p.NextToken(what), what);
        v.y = Args::ParseFloat(p, p.NextToken(what), what);
    }
    // With a count of 0 no number was read and the cursor already stands on the next line, so this
    // check would take that line's statement, such as `end`, for extra numbers.
    if (n > 0) p.EndOfList(what);
    return pts;
}

// The count is in triangles: "triangles 2" is followed by six indices. Only the sign is checked
// here, as the vertices may come later in the block; CheckMesh tests the upper end.
std::vector<uint32_t> ReadTriangles(Parser& p, Args& a) {
    int n = Count(p, a, "triangles", 10'000'000);
    std::vector<uint32_t> idx(static_cast<size_t>(n) * 3);
    for (auto& i : idx) {
        int v = Args::ParseInt(p, p.NextToken("triangles"), "triangles");
        if (v < 0) p.Error("negative vertex index in triangles");
        i = static_cast<uint32_t>(v);
    }
    if (n > 0) p.EndOfList("triangles");
    return idx;
}

// Runs after the whole block, so `vertices` and `triangles` may stand in either order. The flags
// tell a missing list from one with a count of 0, which is accepted. Errors name the block's first
// line.
void CheckMesh(Parser& p, const PicMesh& m, int line, bool hasVerts, bool hasTris) {
    if (!hasVerts) p.Error(line, "block has no 'vertices'");
    if (!hasTris) p.Error(line, "block has no 'triangles'");
    for (uint32_t i : m.indices)
        if (i >= m.vertices.size())
            p.Error(line, "triangle index " + std::to_string(i) + " out of range (" +
                              std::to_string(m.vertices.size()) + " vertices)");
}

[[noreturn]] void Unknown(Parser& p, std::string_view block, std::string_view key) {
    p.Error("unknown key '" + std::string(key) + "' in " + std::string(block));
}

// Reads the statements of one block up to its `end`; `field` handles each and returns false for
// a key it does not know.
template <class F>
void Block(Parser& p, std::string_view kind, F&& field) {
    // An unclosed block is reported at the line that opened it, not at the last line of the file.
    int start = p.line();
    std::string_view l;
    while (p.NextLine(l)) {
        Statement s = Split(l);
        // Tested before the callback, so `end` cannot be the name of a field.
        if (s.key == "end") {
            if (!s.rest.empty()) p.Error("unexpected text after 'end'");
            return;
        }
        Args a(p, s.key, s.rest);
        // Blocks do not nest, so a forgotten `end` mostly shows up here: a `painter` line inside a
        // character block is reported as an unknown key of it.
        if (!field(s.key, a)) Unknown(p, kind, s.key);
    }
    p.Error(start, "'" + std::string(kind) + "' block has no 'end'");
}

void ParseCharacter(Parser& p, PicCharacter& c) {
    // No key is required. One left out keeps the value the template was created with, and one
    // given twice keeps the later value.
    Block(p, "character", [&](std::string_view k, Args& a) {
        if (k == "canScaleInGallery") c.canScaleInGallery = a.Bool();
        else if (k == "GalleryCharacter") c.GalleryCharacter = a.Bool();
        else if (k == "changeCamera") c.changeCamera = a.Bool();
        else if (k == "comOrtho") c.comOrtho = a.Float();
        else if (k == "comPos") c.comPos = a.Vec3();
        else if (k == "isEreaserWork") c.isEreaserWork = a.Bool();
        else if (k == "outlineDrawer") c.hasOutlineDrawer = a.Bool();
        else if (k == "marker") c.visibilityMarker = a.Vec3();
        else return false;
        // Shared by the branches above: whichever field was read, nothing may follow its value.
        a.Done();
        return true;
    });
}

void ParsePainter(Parser& p, PicPainter& c) {
    // As with the character block, a key left out keeps its default.
    Block(p, "painter", [&](std::string_view k, Args& a) {
        if (k == "orthographicSize") c.orthographicSize = a.Float();
        else if (k == "camPos") c.camPos = a.Vec3();
        else if (k == "changeCamera") c.changeCamera = a.Bool();
        else if (k == "changeCamPos") c.changeCamPos = a.Bool();
        else if (k == "ChangeForTab") c.ChangeForTab = a.Bool();
        else if (k == "offset") c.offset = a.Float();
        else if (k == "changeRawPosition") c.changeRawPosition = a.Bool();
        else if (k == "rawScale") c.rawScale = a.Float();
        else if (k == "targetRawPosition") c.targetRawPosition = a.Vec3();
        else return false;
        a.Done();
        return true;
    });
}

void ParseArea(Parser& p, PicArea& area) {
    // Taken before Block moves the cursor on, for the errors about the area as a whole.
    int start = p.line();
    bool verts = false, tris = false, correct = false, colors = false, mid = false;
    Block(p, "area", [&](std::string_view k, Args& a) {
        if (k == "vertices") {
            area.mesh.vertices = ReadPoints(p, a, "vertices");
            verts = true;
            // Leaves without a.Done(), since Count has already called it for the line that held
            // the count.
            return true;
        }
        if (k == "triangles") {
            area.mesh.indices = ReadTriangles(p, a);
            tris = true;
            return true;
        }
        if (k == "correct") {
            area.correct = a.Color();
            correct = true;
        } else if (k == "colors") {
            // A second `colors` line replaces the first instead of adding to it.
            area.colors.clear();
            while (!a.Empty()) area.colors.push_back(a.Color());
            // The loop above reads until the line is used up, so a bare `colors` arrives here with
            // an empty list.
            if (area.colors.empty()) p.Error("'colors' has no colour");
            colors = true;
        } else if (k == "maxRatio") area.maxRatio = a.Float();
        else if (k == "MidPoint") {
            area.MidPoint = a.Vec2();
            mid = true;
        } else if (k == "minSize") area.minSize = a.Int();
        else if (k == "changeCamera") area.changeCamera = a.Bool();
        else if (k == "orthographicSize") area.orthographicSize = a.Float();
        else if (k == "changeCamPos") area.changeCamPos = a.Bool();
        else if (k == "camPos") area.camPos = a.Vec3();
        else if (k == "makeFreeSquare") area.makeFreeSquare = a.Bool();
        else if (k == "CameraOffSet") area.CameraOffSet = a.Float();
        else if (k == "refArea") area.refArea = a.Float();
        else return false;
        a.Done();
        return true;
    });
    // These three fields have no usable default and must be in the file; the optional ones above
    // simply keep theirs.
    if (!correct) p.Error(start, "area has no 'correct' colour");
    if (!colors) p.Error(start, "area has no 'colors'");
    if (!mid) p.Error(start, "area has no 'MidPoint'");
    CheckMesh(p, area.mesh, start, verts, tris);
}

void ParseSegment(Parser& p, PicSegment& s) {
    int start = p.line();
    bool pts = false;
    Block(p, "segment", [&](std::string_view k, Args& a) {
        if (k == "points") {
            s.points = ReadPoints(p, a, "points");
            pts = true;
            return true;
        }
        if (k == "closed") s.closed = a.Bool();
        else if (k == "width") s.width = a.Float();
        else if (k == "color") s.color = a.Color();
        else if (k == "orthographicSize") s.orthographicSize = a.Float();
        else if (k == "preOrthographicSize") s.preOrthographicSize = a.Float();
        else if (k == "camPos") s.camPos = a.Vec3();
        else if (k == "preCamPos") s.preCamPos = a.Vec3();
        else if (k == "changeCamera") s.changeCamera = a.Bool();
        else if (k == "changeCamPos") s.changeCamPos = a.Bool();
        else return false;
        a.Done();
        return true;
    });
    // Asks only that the key was there: "points 0" is accepted.
    if (!pts) p.Error(start, "segment has no 'points'");
}

void ParseStray(Parser& p, PictureTemplate& pic) {
    int start = p.line();
    int seg = -1;
    // Filled locally because the owning segment is known only when the block has been read; it
    // moves into that segment at the end.
    PicStray st;
    Block(p, "stray", [&](std::string_view k, Args& a) {
        if (k == "points") {
            st.points = ReadPoints(p, a, "points");
            return true;
        }
        if (k == "segment") seg = a.Int();
        else if (k == "width") st.width = a.Float();
        else if (k == "color") st.color = a.Color();
        else if (k == "target") st.target = a.Vec3();
        else if (k == "penEnd") st.penEnd = a.Vec3();
        else return false;
        a.Done();
        return true;
    });
    // Segments count from 0 in file order, so the stray must come after its own. The starting -1
    // makes a block without a `segment` key fail here as well.
    if (seg < 0 || seg >= static_cast<int>(pic.segments.size()))
        p.Error(start, "stray names segment " + std::to_string(seg) + ", which is not defined before it");
    // Each segment holds a single stray, so a second would overwrite the first without notice.
    if (pic.segments[seg].hasStray) p.Error(start, "segment " + std::to_string(seg) + " has two strays");
    pic.segments[seg].hasStray = true;
    pic.segments[seg].stray = std::move(st);
}

void ParseScenery(Parser& p, PicScenery& s) {
    int start = p.line();
    bool verts = false, tris = false;
    Block(p, "scenery", [&](std::string_view k, Args& a) {
        if (k == "vertices") {
            s.mesh.vertices = ReadPoints(p, a, "vertices");
            verts = true;
            return true;
        }
        if (k == "triangles") {
            s.mesh.indices = ReadTriangles(p, a);
            tris = true;
            return true;
        }
        if (k == "color") s.color = a.Color();
        else if (k == "reveal") {
            std::string_view what = a.Token();
            if (what == "start") {
                s.revealKind = PicRevealKind::Start;
                // Clears the index an earlier `reveal` line in the same block may have set.
                s.revealIndex = -1;
            } else if (what == "segment") {
                s.revealKind = PicRevealKind::Segment;
                s.revealIndex = a.Int();
            } else if (what == "area") {
                s.revealKind = PicRevealKind::Area;
                s.revealIndex = a.Int();
            } else p.Error("'reveal' wants start, segment K or area K");
            // Only the sign is tested, because the segments and areas named may come later in the
            // file. ParsePicture checks the upper end and, as it converts to size_t there, relies
            // on this test.
            if (s.revealKind != PicRevealKind::Start && s.revealIndex < 0) p.Error("negative reveal index");
        } else return false;
        a.Done();
        return true;
    });
    CheckMesh(p, s.mesh, start, verts, tris);
}

void ParseEreaser(Parser& p, PicEreaser& e) {
    // Set even if the block turns out empty. ParsePicture uses it to refuse a second block, and
    // WritePicture to decide whether to write one.
    e.present = true;
    Block(p, "ereaser", [&](std::string_view k, Args& a) {
        if (k == "sprite") e.sprite = a.Rest();
        else if (k == "position") e.position = a.Vec3();
        else if (k == "size") e.size = a.Float();
        else return false;
        a.Done();
        return true;
    });
}

void ParseRealistic(Parser& p, PicRealistic& r) {
    r.present = true;
    // Each key is optional. The sprite, particle and name values go through Rest, so they may
    // contain spaces or be empty.
    Block(p, "realistic", [&](std::string_view k, Args& a) {
        if (k == "coloredSprite") r.coloredSprite = a.Rest();
        else if (k == "coloredCenter") r.coloredCenter = a.Vec2();
        else if (k == "coloredSize") r.coloredSize = a.Vec2();
        else if (k == "dotName") r.dotName = a.Rest();
        else if (k == "dotSprite") r.dotSprite = a.Rest();
        else if (k == "dotSize") r.dotSize = a.Float();
        else if (k == "toolSprite") r.toolSprite = a.Rest();
        else if (k == "toolSize") r.toolSize = a.Float();
        else if (k == "toolStart") r.toolStart = a.Vec3();
        else if (k == "toolPos") r.toolPos = a.Vec3();
        else if (k == "nibOffset") r.nibOffset = a.Vec3();
        else if (k == "count") r.count = a.Int();
        else if (k == "minDistance") r.minDistance = a.Float();
        else if (k == "maxScale") r.maxScale = a.Float();
        else if (k == "spreadSpeed") r.spreadSpeed = a.Float();
        else if (k == "smoothSpeed") r.smoothSpeed = a.Float();
        else if (k == "particle") r.particle = a.Rest();
        else if (k == "sprayParticle") r.sprayParticle = a.Rest();
        else return false;
        a.Done();
        return true;
    });
}

}  // namespace

bool ParsePicture(std::string_view text, PictureTemplate& out, PictureError& error, const std::string& path) {
    // Clears whatever a reused template held. After a failure `out` keeps the part read so far, so
    // use it only when the result is true.
    out = PictureTemplate{};
    Parser p(text, error, path);
    try {
        std::string_view l;
        // With no statement at all the parser's line is still 0, so the error names the file
        // without a line number.
        if (!p.NextLine(l)) p.Error("empty file (want 'colorbook-picture 1')");
        Statement head = Split(l);
        if (head.key != "colorbook-picture") p.Error("not a picture template (want 'colorbook-picture 1')");
        // Compared as text, so "1.0" or "1 x" is refused like any other version.
        if (head.rest != "1") p.Error("unsupported format version '" + std::string(head.rest) + "'");
        bool character = false, painter = false;
        while (p.NextLine(l)) {
            Statement s = Split(l);
            if (s.key == "name") out.name = std::string(s.rest);
            else if (s.key == "character") {
                // The flag serves twice: against a second block here, and for the missing-block
                // check after the loop.
                if (character) p.Error("second 'character' block");
                character = true;
                ParseCharacter(p, out.character);
            } else if (s.key == "painter") {
                if (painter) p.Error("second 'painter' block");
                painter = true;
                ParsePainter(p, out.painter);
            } else if (s.key == "area") {
                // The entry is added first and filled in place. Its name is the rest of the
                // opening line, which may contain spaces or be empty.
                out.areas.emplace_back().name = std::string(s.rest);
                ParseArea(p, out.areas.back());
            } else if (s.key == "segment") {
                out.segments.emplace_back().name = std::string(s.rest);
                ParseSegment(p, out.segments.back());
            } else if (s.key == "stray") {
                ParseStray(p, out);
            } else if (s.key == "scenery") {
                out.scenery.emplace_back().name = std::string(s.rest);
                ParseScenery(p, out.scenery.back());
            } else if (s.key == "ereaser") {
                if (out.ereaser.present) p.Error("second 'ereaser' block");
                ParseEreaser(p, out.ereaser);
            } else if (s.key == "realistic") {
                if (out.realistic.present) p.Error("second 'realistic' block");
                ParseRealistic(p, out.realistic);
            } else if (s.key == "end") {
                p.Error("'end' without a block");
            } else {
                p.Error("unknown block '" + std::string(s.key) + "'");
            }
        }
        if (!character) p.Error(0, "no 'character' block");
        if (!painter) p.Error(0, "no 'painter' block");
        // Left until the whole file is read, so scenery may stand before the segment or area that
        // reveals it. With two segments, indices 0 and 1 pass and 2 is refused.
        for (const PicScenery& s : out.scenery) {
            // For Start this picks the area count, but the next test leaves Start out and the
            // limit goes unused.
            size_t limit = s.revealKind == PicRevealKind::Segment ? out.segments.size() : out.areas.size();
            if (s.revealKind != PicRevealKind::Start && static_cast<size_t>(s.revealIndex) >= limit)
                p.Error(0, "scenery '" + s.name + "' is revealed by a missing " +
                               (s.revealKind == PicRevealKind::Segment ? "segment " : "area ") +
                               std::to_string(s.revealIndex));
        }
    } catch (const Fail&) {
        return false;
    } catch (const std::exception& e) {  // allocation failures on absurd counts
        // Unlike Fail, these exceptions come from outside the parser, so the error has to be
        // filled in here.
        error = {path, p.line(), std::string("cannot read: ") + e.what()};
        return false;
    }
    return true;
}

// If the file cannot be opened `out` is left as it was; otherwise ParsePicture resets it.
bool ReadPictureFile(const std::string& filePath, PictureTemplate& out, PictureError& error) {
    std::ifstream in(filePath, std::ios::binary);
    if (!in) {
        error = {filePath, 0, "cannot open file"};
        return false;
    }
    // The extra parentheses around the first argument keep this from being read as the declaration
    // of a function.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParsePicture(text, out, error, filePath);
}

namespace {

// Collects the output in `s`. The overloads of Line choose the text form by the value's type, so
// that type matters: a string literal passed as the value would pick the bool overload and come
// out as 1.
class Writer {
public:
    std::string s;

    void Num(float v) {
        char buf[32];
        // Without a precision to_chars writes the shortest text that reads back as the same float,
        // such as "0.1", whatever the locale. It adds no terminating zero, so r.ptr marks the end.
        // Values must be finite, as ParseFloat refuses others.
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        s.append(buf, r.ptr);
    }
    void Key(const char* k) { s += k; }
    void Line(const char* k, float v) {
        Key(k);
        s += ' ';
        Num(v);
        s += '\n';
    }
    void Line(const char* k, bool v) {
        Key(k);
        s += v ? " 1\n" : " 0\n";
    }
    void Line(const char* k, int v) {
        Key(k);
        s += ' ';
        s += std::to_string(v);
        s += '\n';
    }
    void Line(const char* k, PicVec2 v) {
        Key(k);
        s += ' ';
        Num(v.x);
        s += ' ';
        Num(v.y);
        s += '\n';
    }
    void Line(const char* k, PicVec3 v) {
        Key(k);
        s += ' ';
        Num(v.x);
        s += ' ';
        Num(v.y);
        s += ' ';
        Num(v.z);
        s += '\n';
    }
    // The value must stay on one line, since a newline would begin a new statement. An empty value
    // leaves "key " and is read back as empty.
    void Line(const char* k, const std::string& v) {
        Key(k);
        s += ' ';
        s += v;
        s += '\n';
    }
    void Color(PicColor c) {
        auto b = [](float f) {
            // Rounds to the nearest byte, then limits it to two hex digits: 0.5 gives 127.5 and so
            // 128, "80"; 1.2 gives 306 and is held at 255. A colour read from hex keeps its bytes.
            long v = std::lround(f * 255.0f);
            return static_cast<unsigned>(v < 0 ? 0 : (v > 255 ? 255 : v));
        };
        char buf[16];
        // An alpha that rounds to 255 is left out, because the parser takes a missing one as 1.
        if (b(c.a) == 255) std::snprintf(buf, sizeof buf, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
        else std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(c.a));
        s += buf;
    }
    void Line(const char* k, PicColor c) {
        Key(k);
        s += ' ';
        Color(c);
        s += '\n';
    }
    void Points(const char* k, const std::vector<PicVec2>& pts) {
        Key(k);
        s += ' ';
        s += std::to_string(pts.size());
        s += '\n';
        for (size_t i = 0; i < pts.size(); ++i) {
            Num(pts[i].x);
            s += ' ';
            Num(pts[i].y);
            // Eight points to a line, so ten points make lines of 8 and 2. The last point must end
            // its line, or the next key would run into the list. With no points the count line
            // stands alone, as ReadPoints expects.
            s += (i % 8 == 7 || i + 1 == pts.size()) ? '\n' : ' ';
        }
    }
    // Expects the number of indices to be a multiple of three: six are written as "triangles 2"
    // and two triples.
    void Mesh(const PicMesh& m) {
        Points("vertices", m.vertices);
        s += "triangles ";
        s += std::to_string(m.indices.size() / 3);
        s += '\n';
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            s += std::to_string(m.indices[i]);
            s += ' ';
            s += std::to_string(m.indices[i + 1]);
            s += ' ';
            s += std::to_string(m.indices[i + 2]);
            // i / 3 is the triangle's number, so the line breaks after every eighth triangle and
            // after the last.
            s += ((i / 3) % 8 == 7 || i + 3 >= m.indices.size()) ? '\n' : ' ';
        }
    }
};

}  // namespace

std::string WritePicture(const PictureTemplate& pic) {
    Writer w;
    w.s.reserve(64 * 1024);
    w.s += "colorbook-picture 1\n";
    if (!pic.name.empty()) w.Line("name", pic.name);
    const PicCharacter& c = pic.character;
    // This block and the painter block are written even when they hold only defaults, because
    // ParsePicture refuses a file without them.
    w.s += "character\n";
    w.Line("canScaleInGallery", c.canScaleInGallery);
    w.Line("GalleryCharacter", c.GalleryCharacter);
    w.Line("changeCamera", c.changeCamera);
    w.Line("comOrtho", c.comOrtho);
    w.Line("comPos", c.comPos);
    w.Line("isEreaserWork", c.isEreaserWork);
    w.Line("outlineDrawer", c.hasOutlineDrawer);
    w.Line("marker", c.visibilityMarker);
    w.s += "end\n";
    const PicPainter& pn = pic.painter;
    w.s += "painter\n";
    w.Line("orthographicSize", pn.orthographicSize);
    w.Line("camPos", pn.camPos);
    w.Line("changeCamera", pn.changeCamera);
    w.Line("changeCamPos", pn.changeCamPos);
    w.Line("ChangeForTab", pn.ChangeForTab);
    w.Line("offset", pn.offset);
    w.Line("changeRawPosition", pn.changeRawPosition);
    w.Line("rawScale", pn.rawScale);
    w.Line("targetRawPosition", pn.targetRawPosition);
    w.s += "end\n";
    for (const PicArea& a : pic.areas) {
        w.Line("area", a.name);
        w.Line("correct", a.correct);
        // Written by hand, since the colours share one line. ParseArea wants at least one, so an
        // area needs a colour for its text to be read back.
        w.s += "colors";
        for (const PicColor& col : a.colors) {
            w.s += ' ';
            w.Color(col);
        }
        w.s += '\n';
        w.Line("maxRatio", a.maxRatio);
        w.Line("MidPoint", a.MidPoint);
        w.Line("minSize", a.minSize);
        w.Line("changeCamera", a.changeCamera);
        w.Line("orthographicSize", a.orthographicSize);
        w.Line("changeCamPos", a.changeCamPos);
        w.Line("camPos", a.camPos);
        w.Line("makeFreeSquare", a.makeFreeSquare);
        w.Line("CameraOffSet", a.CameraOffSet);
        w.Line("refArea", a.refArea);
        w.Mesh(a.mesh);
        w.s += "end\n";
    }
    // Goes by index because a stray refers to its segment by number.
    for (size_t i = 0; i < pic.segments.size(); ++i) {
        const PicSegment& sg = pic.segments[i];
        w.Line("segment", sg.name);
        w.Line("closed", sg.closed);
        w.Line("width", sg.width);
        w.Line("color", sg.color);
        w.Line("orthographicSize", sg.orthographicSize);
        w.Line("preOrthographicSize", sg.preOrthographicSize);
        w.Line("camPos", sg.camPos);
        w.Line("preCamPos", sg.preCamPos);
        w.Line("changeCamera", sg.changeCamera);
        w.Line("changeCamPos", sg.changeCamPos);
        w.Points("points", sg.points);
        w.s += "end\n";
        if (sg.hasStray) {
            w.s += "stray\n";
            // The cast picks the int overload of Line; a size_t would convert equally well to
            // float, bool or int, and the call would be ambiguous.
            w.Line("segment", static_cast<int>(i));
            w.Line("width", sg.stray.width);
            w.Line("color", sg.stray.color);
            w.Line("target", sg.stray.target);
            w.Line("penEnd", sg.stray.penEnd);
            w.Points("points", sg.stray.points);
            w.s += "end\n";
        }
    }
    for (const PicScenery& sc : pic.scenery) {
        w.Line("scenery", sc.name);
        w.Line("color", sc.color);
        // Written without an index, as the parser refuses anything after `start`.
        if (sc.revealKind == PicRevealKind::Start) w.s += "reveal start\n";
        else {
            w.s += sc.revealKind == PicRevealKind::Segment ? "reveal segment " : "reveal area ";
            w.s += std::to_string(sc.revealIndex);
            w.s += '\n';
        }
        w.Mesh(sc.mesh);
        w.s += "end\n";
    }
    // Written only when present, since reading even an empty block would set the flag.
    if (pic.ereaser.present) {
        w.s += "ereaser\n";
        w.Line("sprite", pic.ereaser.sprite);
        w.Line("position", pic.ereaser.position);
        w.Line("size", pic.ereaser.size);
        w.s += "end\n";
    }
    if (pic.realistic.present) {
        const PicRealistic& r = pic.realistic;
        w.s += "realistic\n";
        w.Line("coloredSprite", r.coloredSprite);
        w.Line("coloredCenter", r.coloredCenter);
        w.Line("coloredSize", r.coloredSize);
        w.Line("dotName", r.dotName);
        w.Line("dotSprite", r.dotSprite);
        w.Line("dotSize", r.dotSize);
        w.Line("toolSprite", r.toolSprite);
        w.Line("toolSize", r.toolSize);
        w.Line("toolStart", r.toolStart);
        w.Line("toolPos", r.toolPos);
        w.Line("nibOffset", r.nibOffset);
        w.Line("count", r.count);
        w.Line("minDistance", r.minDistance);
        w.Line("maxScale", r.maxScale);
        w.Line("spreadSpeed", r.spreadSpeed);
        w.Line("smoothSpeed", r.smoothSpeed);
        w.Line("particle", r.particle);
        w.Line("sprayParticle", r.sprayParticle);
        w.s += "end\n";
    }
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // text would be copied.
    return std::move(w.s);
}

bool WritePictureFile(const std::string& filePath, const PictureTemplate& pic, std::string& error) {
    // Built before the file is opened, because opening empties an existing file.
    std::string text = WritePicture(pic);
    // Binary mode keeps each '\n' as one byte on Windows too, so the bytes written do not depend
    // on the platform.
    std::ofstream out(filePath, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = filePath + ": cannot open for writing";
        return false;
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
        error = filePath + ": write failed";
        return false;
    }
    return true;
}

}  // namespace cb
