/*
 * Turns the words of the command line into Options, or into an error text at the first mistake.
 * ParseOptions goes over the words once, checking and storing each option as it meets it and
 * collecting the remaining words. Only after that pass do the collected words select prefs,
 * content check or playtest; with none, the mode is left as it was. The number helpers accept a
 * text only when all of it is a number.
 */
#include "app/Options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace cb {
namespace {

// Refuses "", "+12", " 12" and "12x", as well as numbers too large for long long. out may change
// even on failure: "12x" stores 12 before the end check refuses it.
bool ToLong(const std::string& s, long long& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ToFloat(const std::string& s, float& out) {
    // Without this test an empty text would pass as 0, since strtof stops at its start, which is
    // also its end.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // isfinite refuses "nan", "inf" and numbers too large for a float, which strtof turns into
    // infinity.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// "-5", "-.5": a negative number given as a value, not an option.
bool IsNegativeNumber(const std::string& s) {
    // Looks at the first two characters only: "-5x" passes too, and is left to the check of the
    // option that takes it.
    return s.size() >= 2 && s[0] == '-' && (std::isdigit(static_cast<unsigned char>(s[1])) || s[1] == '.');
}

bool ParseFrameFile(const std::string& v, FrameFile& out) {
    // Splits at the first colon, so the path may hold more of them: "10:a:b.png" gives frame 10
    // and the path "a:b.png".
    size_t colon = v.find(':');
    if (colon == std::string::npos || colon + 1 >= v.size()) return false;
    std::string f = v.substr(0, colon);
    out.path = v.substr(colon + 1);
    if (f == "exit") {
        // -1 can only mean "exit", because negative frame numbers are refused below.
        out.frame = -1;
        return true;
    }
    return ToLong(f, out.frame) && out.frame >= 0;
}

}  // namespace

// ApplyPicture later converts the same number with std::stoi and no check of its own, so the upper
// limit here must stay within the range of an int.
bool ValidPicture(const std::string& picture) {
    size_t colon = picture.find(':');
    if (colon == std::string::npos) return false;
    std::string kind = picture.substr(0, colon);
    long long n;
    return (kind == "main" || kind == "gallery" || kind == "special") && ToLong(picture.substr(colon + 1), n) &&
           n >= 0 && n < 100000;
}

const char* UsageLine() {
    return "usage: colorbook [--headless] [--frames N] [--dt S] [--seed N] [--scene NAME] [--size WxH] [--dpi N]"
           " [--data-dir DIR] [--content DIR] [--consent FILE] [--input FILE] [--screenshot-at FRAME:FILE.png]"
           " [--dump-at FRAME:FILE.json] [--bot PLAN] [--picture main|gallery|special:N] [--report FILE] [--no-draw]"
           " [--renderer gpu|cpu]"
           " [--ads FILE]"
           " [--fps] | prefs dump|get KEY|set KEY VALUE [--type int|float|string] --data-dir DIR"
           " | content check [--content DIR]"
           " | playtest [--content DIR] [--jobs N] [--only main|gallery|special] [--pictures LIST] [--area-limit S] "
           "[--scribble-seed N] [--size WxH]";
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset. With neither variable usable, the result
    // is a folder relative to the current directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/colorbook";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/colorbook";
    return "colorbook-data";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    auto fail = [&](std::string msg) {
        // The result is returned as a copy of r, so the options read before the mistake travel
        // along with the error.
        r.error = std::move(msg);
        return r;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An option's value is the next word, unless that word is itself an option: then the
        // value is missing, and the next option is not swallowed.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            const std::string& next = args[i + 1];
            // A lone "-" counts as an option here, and a file whose name starts with a dash must
            // be written like "./-name". An empty word does pass as a value, which is why many
            // options below test for empty themselves.
            if (!next.empty() && next[0] == '-' && !IsNegativeNumber(next)) return false;
            // Moving i on makes the outer loop skip the value just taken.
            out = args[++i];
            return true;
        };
        std::string v;
        // Tested before the options, so that "prefs set KEY -5" keeps -5 as its value, and after
        // "--" even "--fps" is a plain word.
        if (optionsEnded || IsNegativeNumber(a)) {
            positional.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--help" || a == "-h") {
            // Returns at once: words after the help option are not checked, but a mistake before
            // it is still reported.
            o.mode = Options::Mode::Help;
            return r;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--frames") {
            long long n;
            if (!value(v) || !ToLong(v, n) || n < 1) return fail("--frames needs a number of frames from 1");
            o.frames = n;
        } else if (a == "--dt") {
            float f;
            if (!value(v) || !ToFloat(v, f) || f <= 0 || f > 1) return fail("--dt needs seconds between 0 and 1");
            o.dt = f;
        } else if (a == "--seed") {
            long long n;
            // The upper limit is the largest 32-bit unsigned number, so the cast below loses
            // nothing.
            if (!value(v) || !ToLong(v, n) || n < 0 || n > 0xffffffffLL) return fail("--seed needs a number");
            o.seed = unsigned(n);
        } else if (a == "--scene") {
            if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a name");
        } else if (a == "--size") {
            size_t x;
            long long w, h;
            // The tests run left to right, so x is used only once found, and w and h only once
            // parsed. "540x960" gives 540 and 960, while "540x960x2" fails because "960x2" is not
            // a number.
            if (!value(v) || (x = v.find('x')) == std::string::npos || !ToLong(v.substr(0, x), w) ||
                !ToLong(v.substr(x + 1), h) || w < 16 || h < 16 || w > 8192 || h > 8192)
                return fail("--size needs WxH, for example 540x960");
            o.width = int(w);
            o.height = int(h);
            o.sizeGiven = true;
        } else if (a == "--dpi") {
            float f;
            if (!value(v) || !ToFloat(v, f) || f <= 0) return fail("--dpi needs a positive number");
            o.dpi = f;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--content") {
            if (!value(o.contentDir) || o.contentDir.empty()) return fail("--content needs a folder");
        } else if (a == "--consent") {
            if (!value(o.consentFile) || o.consentFile.empty()) return fail("--consent needs a file");
        } else if (a == "--input") {
            if (!value(o.inputFile) || o.inputFile.empty()) return fail("--input needs a file");
        } else if (a == "--screenshot-at" || a == "--dump-at") {
            FrameFile ff;
            // Each use adds an entry, so both options may be given several times.
            if (!value(v) || !ParseFrameFile(v, ff)) return fail(a + " needs FRAME:FILE (FRAME a number or exit)");
            (a == "--dump-at" ? o.dumps : o.screenshots).push_back(ff);
        } else if (a == "--ads") {
            if (!value(o.adsFile) || o.adsFile.empty()) return fail("--ads needs a file");
        } else if (a == "--bot") {
            if (!value(o.bot) || o.bot.empty()) return fail("--bot needs a plan");
        } else if (a == "--picture") {
            if (!value(o.picture) || !ValidPicture(o.picture))
                return fail("--picture needs main:N, gallery:N or special:N");
        } else if (a == "--report") {
            if (!value(o.reportFile) || o.reportFile.empty()) return fail("--report needs a file");
        } else if (a == "--no-draw") {
            o.noDraw = true;
        } else if (a == "--renderer") {
            if (!value(o.renderer) || (o.renderer != "gpu" && o.renderer != "cpu"))
                return fail("--renderer needs gpu or cpu");
        } else if (a == "--jobs") {
            long long n;
            if (!value(v) || !ToLong(v, n) || n < 1 || n > 64) return fail("--jobs needs a number from 1 to 64");
            o.jobs = int(n);
        } else if (a == "--only") {
            if (!value(o.only) || (o.only != "main" && o.only != "gallery" && o.only != "special"))
                return fail("--only is main, gallery or special");
        } else if (a == "--area-limit") {
            float f;
            if (!value(v) || !ToFloat(v, f) || f <= 0 || f > 3600) return fail("--area-limit needs seconds");
            o.areaLimit = f;
        } else if (a == "--scribble-seed") {
            long long n;
            // Stops at 2147483647, so unlike --seed the value also fits a signed 32-bit integer.
            if (!value(v) || !ToLong(v, n) || n < 0 || n > 0x7fffffffLL) return fail("--scribble-seed needs a number");
            o.scribbleSeed = unsigned(n);
        } else if (a == "--pictures") {
            if (!value(v) || v.empty()) return fail("--pictures needs a list like main:0,gallery:3");
            size_t start = 0;
            for (;;) {
                // For "main:0,gallery:3" the first comma is at 6, so "main:0" is stored and start
                // becomes 7; the second piece finds no comma and ends the loop. A trailing comma
                // leaves an empty piece, which ValidPicture refuses.
                size_t comma = v.find(',', start);
                std::string one = v.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!ValidPicture(one)) return fail("--pictures: " + one + " is not main:N, gallery:N or special:N");
                o.sample.push_back(one);
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a == "--type") {
            if (!value(o.valueType) || (o.valueType != "int" && o.valueType != "float" && o.valueType != "string"))
                return fail("--type is int, float or string");
        } else if (a == "--device-hardware") {
            // An empty name is accepted here, and SimulateDevice treats it as not given.
            if (!value(o.deviceHardware)) return fail("--device-hardware needs a name");
        } else if (a == "--device-board") {
            if (!value(o.deviceBoard)) return fail("--device-board needs a name");
        } else if (a == "--device-memory-mb" || a == "--device-cpu-mhz" || a == "--device-cores") {
            long long n;
            // The shift binds tighter than the comparison: the limit is 1073741824, which fits an
            // int.
            if (!value(v) || !ToLong(v, n) || n < 0 || n > 1 << 30) return fail(a + " needs a number");
            (a == "--device-memory-mb" ? o.deviceMemoryMb
             : a == "--device-cpu-mhz" ? o.deviceCpuMhz
                                       : o.deviceCores) = int(n);
        } else if (!a.empty() && a[0] == '-') {
            return fail("unknown option " + a);
        } else {
            positional.push_back(a);
        }
    }

    // Options are not checked against the mode: "prefs dump --fps" is accepted.
    if (positional.empty()) return r;
    if (positional[0] == "prefs") {
        if (positional.size() == 2 && positional[1] == "dump") o.mode = Options::Mode::PrefsDump;
        else if (positional.size() == 3 && positional[1] == "get") o.mode = Options::Mode::PrefsGet;
        else if (positional.size() == 4 && positional[1] == "set") o.mode = Options::Mode::PrefsSet;
        else return fail("prefs takes dump, get KEY or set KEY VALUE");
        // The counts were fixed above: 2 words for dump, 3 for get, 4 for set. So the key is
        // filled for get and set, the value for set alone.
        if (positional.size() > 2) o.key = positional[2];
        if (positional.size() > 3) o.value = positional[3];
        return r;
    }
    if (positional[0] == "content") {
        if (positional.size() != 2 || positional[1] != "check") return fail("content takes check");
        o.mode = Options::Mode::ContentCheck;
        return r;
    }
    if (positional[0] == "playtest") {
        if (positional.size() != 1) return fail("playtest takes options only");
        o.mode = Options::Mode::Playtest;
        return r;
    }
    return fail("unknown command " + positional[0]);
}

}  // namespace cb
