/*
 * Turns a text script into pointer events and plays them back by frame number. Parse reports bad
 * lines and keeps the good ones, sorted by frame; Apply then walks them with the next_ cursor. The
 * cursor only moves forward until another Parse resets it, so frames must be passed to Apply in
 * rising order.
 */
#include "engine/platform/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace cb {

namespace {
// Far beyond any run (a year at 60 frames a second is 1.9e9) and exact as a double.
constexpr double kMaxFrame = 1e12;
// Beyond any screen, well inside a float.
constexpr double kMaxPixel = 1e6;

// The whole token must be consumed and the result finite, so "12px", "inf" and "nan" are refused.
// On failure out may already have been overwritten.
bool ParseNumber(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == 0 && std::isfinite(out);
}
}  // namespace

bool ScriptedInput::LoadFile(const std::string& path, std::vector<std::string>& errors) {
    std::error_code ec;
    // Some standard libraries open a folder as a stream without an error, so it is ruled out
    // before reading.
    if (std::filesystem::is_directory(path, ec)) {
        errors.push_back(path + " is a folder, not an input file");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), {});
    if (!in.is_open() || in.bad()) {
        errors.push_back("cannot read the input file " + path);
        return false;
    }
    Parse(text, errors);
    return true;
}

void ScriptedInput::Parse(const std::string& text, std::vector<std::string>& errors) {
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        // The file is read in binary, so CRLF line ends leave a '\r' that would otherwise show up
        // in the error messages.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream ls(line);
        std::vector<std::string> w;
        for (std::string t; ls >> t;) w.push_back(t);
        if (w.empty() || w[0][0] == '#') continue;
        auto bad = [&](const std::string& why) {
            errors.push_back("line " + std::to_string(lineNo) + ": " + why + ": " + line);
        };
        double frame;
        // The range is tested before the cast to long long below, which is undefined for a double
        // that does not fit.
        if (!ParseNumber(w[0], frame) || frame != std::floor(frame) || frame < 1 || frame > kMaxFrame) {
            bad("the frame must be a whole number from 1 to " + std::to_string((long long)kMaxFrame));
            continue;
        }
        if (w.size() < 2) {
            bad("missing event (down, move or up)");
            continue;
        }
        Event e{Event::Kind::Up, (long long)frame, {0, 0}};
        if (w[1] == "down" || w[1] == "move") {
            e.kind = w[1] == "down" ? Event::Kind::Down : Event::Kind::Move;
            double x, y;
            if (w.size() != 4 || !ParseNumber(w[2], x) || !ParseNumber(w[3], y)) {
                bad("'" + w[1] + "' needs X and Y");
                continue;
            }
            if (std::fabs(x) > kMaxPixel || std::fabs(y) > kMaxPixel) {
                bad("X and Y must lie within " + std::to_string(int(kMaxPixel)) + " pixels of the screen");
                continue;
            }
            e.position = {float(x), float(y)};
        } else if (w[1] == "up") {
            if (w.size() != 2) {
                bad("'up' takes no position");
                continue;
            }
        } else {
            bad("unknown event '" + w[1] + "'");
            continue;
        }
        events_.push_back(e);
    }
    // Stability keeps events of one frame in script order: a down then an up on frame 5 must not
    // swap. Events from an earlier Parse are still in the list and are merged in here.
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    next_ = 0;
}

void ScriptedInput::Apply(long long frame, PointerState& p) {
    // Events of frames already gone (a run started late) are skipped, not replayed at once.
    while (next_ < events_.size() && events_[next_].frame < frame) ++next_;
    for (; next_ < events_.size() && events_[next_].frame == frame; ++next_) {
        const Event& e = events_[next_];
        switch (e.kind) {
            case Event::Kind::Down:
                p.position = e.position;
                // Only the change from released to held raises down; a repeated Down just moves
                // the pointer.
                if (!p.held) p.down = true;
                p.held = true;
                p.touchCount = 1;
                break;
            case Event::Kind::Move: p.position = e.position; break;
            case Event::Kind::Up:
                // An Up without a press raises nothing. After a Down and an Up on one frame, both
                // flags are set and held is false.
                if (p.held) p.up = true;
                p.held = false;
                p.touchCount = 0;
                break;
        }
    }
}

}  // namespace cb
