/*
 * Builds small SVG pictures as text, rewrites existing SVG documents into variants, and makes
 * sound clips by running sox. The picture functions return their text and write no files.
 * SoundTasks runs nothing itself: it returns closures, and each gives an empty string on success
 * or an error message when called. The bar tasks leave bar0.wav to bar11.wav in the temporary
 * folder, and FinishMusic joins these, so it must run after all of them and with the same folder.
 */
#include "content/converter/Assets.h"

#include "content/converter/Jobs.h"

#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <sstream>

namespace cb::conv {

// Each style number equals the entry's index, and SpriteSvg takes its brush by index 3, so keep
// the order when adding pens. The list is built on the first call and lives until the program
// ends, so the reference stays valid.
const std::vector<PenInfo>& Pens() {
    static const std::vector<PenInfo> pens = {
        {"Pencil", "#fcea2b", "#3f3f3f", 0},       {"Marker", "#d22f27", "#d22f27", 1},
        {"Crayon", "#61b2e4", "#1e50a0", 2},       {"Brush", "#a57939", "#5c9e31", 3},
        {"Fountain Pen", "#8967aa", "#3f3f3f", 4}, {"Felt Pen", "#f4aa41", "#e27022", 5},
    };
    return pens;
}

// Every pen lies on the diagonal from the upper right to its nib in the lower-left corner.
std::string PenSvg(const PenInfo& p) {
    // The shapes are drawn upright around x = 32 with the nib near y = 70. The group's transforms,
    // applied right to left, turn them by 45 degrees about the centre and shrink them to 0.82. The
    // point (32, 72) lies 40 below the centre, so it lands near (8.8, 55.2), inside the 64 by 64
    // view.
    std::ostringstream s;
    s << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">)"
      << R"~(<g transform="translate(32 32) scale(0.82) rotate(45) translate(-32 -32)" stroke="#000" stroke-width="1.6" stroke-linejoin="round">)~";
    switch (p.style) {
        case 0:  // pencil: hexagonal body, wood cone, graphite point, eraser end
            // The graphite has to fit the cone under it: at y = 65.5 the cone is 12 * 6.5 / 19,
            // about 4.1 wide, and the graphite starts there 4.2 wide.
            s << R"(<rect x="26" y="-6" width="12" height="9" rx="2" fill="#ffa7c0"/>)"
              << R"(<rect x="26" y="3" width="12" height="4" fill="#d0cfce"/>)"
              << "<rect x=\"26\" y=\"7\" width=\"12\" height=\"46\" fill=\"" << p.body << "\"/>"
              << R"(<path d="M26 53 L38 53 L32 72 Z" fill="#f1d7a7"/>)"
              << "<path d=\"M29.9 65.5 L34.1 65.5 L32 72 Z\" fill=\"" << p.tip << "\"/>";
            break;
        case 1:  // marker: thick body, cap band, chisel nib
            s << "<rect x=\"23\" y=\"-6\" width=\"18\" height=\"52\" rx=\"5\" fill=\"" << p.body << "\"/>"
              << R"(<rect x="23" y="30" width="18" height="6" fill="#ffffff"/>)"
              << R"(<path d="M25 46 L39 46 L37 58 L27 58 Z" fill="#3f3f3f"/>)"
              << "<path d=\"M28 58 L36 58 L33 70 L29 68 Z\" fill=\"" << p.tip << "\"/>";
            break;
        case 2:  // crayon: wrapped body with a rounded cone
            // The whole stick is painted in the tip colour first; the wrapper then covers y = 8 to
            // 44, so bare crayon shows at both ends.
            s << "<rect x=\"25\" y=\"-4\" width=\"14\" height=\"58\" rx=\"3\" fill=\"" << p.tip << "\"/>"
              << "<rect x=\"25\" y=\"8\" width=\"14\" height=\"36\" fill=\"" << p.body << "\"/>"
              << "<path d=\"M25 54 L39 54 Q36 66 32 70 Q28 66 25 54 Z\" fill=\"" << p.tip << "\"/>";
            break;
        case 3:  // brush: wooden handle, ferrule, tuft
            s << "<rect x=\"28\" y=\"-8\" width=\"8\" height=\"44\" rx=\"4\" fill=\"" << p.body << "\"/>"
              << R"(<rect x="26" y="36" width="12" height="12" fill="#d0cfce"/>)"
              << "<path d=\"M26 48 L38 48 Q40 60 32 72 Q24 60 26 48 Z\" fill=\"" << p.tip << "\"/>";
            break;
        case 4:  // fountain pen: barrel, grip, split nib
            s << "<rect x=\"25\" y=\"-6\" width=\"14\" height=\"46\" rx=\"6\" fill=\"" << p.body << "\"/>"
              << R"(<rect x="25" y="22" width="14" height="4" fill="#f1b31c"/>)"
              << R"(<path d="M26 40 L38 40 L36 50 L28 50 Z" fill="#3f3f3f"/>)"
              << R"(<path d="M27 50 L37 50 L32 72 Z" fill="#f1b31c"/>)"
              << R"(<path d="M32 56 L32 70" fill="none"/>)";
            break;
        // As the default, this also draws any style number outside 0 to 5.
        default:  // felt pen: slim body, long cone, round tip
            s << "<rect x=\"26\" y=\"-6\" width=\"12\" height=\"50\" rx=\"4\" fill=\"" << p.body << "\"/>"
              << R"(<path d="M26 44 L38 44 L34 60 L30 60 Z" fill="#ffffff"/>)"
              << "<path d=\"M30 60 L34 60 L33.5 70 Q32 72 30.5 70 Z\" fill=\"" << p.tip << "\"/>";
            break;
    }
    s << "</g></svg>";
    return s.str();
}

// The chosen body goes between a shared opening and closing tag. "Brush" returns early because
// PenSvg already gives a whole document. Names must match exactly, case included.
std::string SpriteSvg(const std::string& name) {
    const char* head = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">)";
    // Half of a stroke lies on each side of its radius, so ProgressRing reaches 27 + 3.5 = 30.5
    // and stays inside the 32 available. In Ring the dark band covers radii 27 to 30 and the light
    // one 25 to 27, so they meet without a gap.
    std::string body;
    if (name == "Eraser")
        body = R"~(<g transform="rotate(-35 32 32)" stroke="#000" stroke-width="2" stroke-linejoin="round">)~"
               R"(<rect x="10" y="20" width="44" height="24" rx="4" fill="#ffa7c0"/>)"
               R"(<rect x="10" y="20" width="16" height="24" rx="4" fill="#61b2e4"/></g>)";
    else if (name == "Dot")
        body = R"(<defs><radialGradient id="g"><stop offset="0.6" stop-color="#fff" stop-opacity="1"/>)"
               R"(<stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs>)"
               R"~(<circle cx="32" cy="32" r="32" fill="url(#g)"/>)~";
    else if (name == "Brush") return PenSvg(Pens()[3]);
    else if (name == "Cross")
        body =
            R"(<g stroke="#d22f27" stroke-width="9" stroke-linecap="round"><path d="M16 16 L48 48 M48 16 L16 48"/></g>)";
    else if (name == "Circle")
        body = R"(<circle cx="32" cy="32" r="22" fill="none" stroke="#5c9e31" stroke-width="9"/>)";
    else if (name == "Swatch") body = R"(<circle cx="32" cy="32" r="27" fill="#ffffff"/>)";
    else if (name == "Ring")  // a dark edge outside a light one: it reads on any colour and any ground
        body = R"(<circle cx="32" cy="32" r="28.5" fill="none" stroke="#29293d" stroke-width="3"/>)"
               R"(<circle cx="32" cy="32" r="26" fill="none" stroke="#ffffff" stroke-width="2"/>)";
    else if (name == "ProgressRing")
        body = R"(<circle cx="32" cy="32" r="27" fill="none" stroke="#ffffff" stroke-width="7"/>)";
    else if (name == "Spark")
        body = R"(<path d="M32 2 L39 25 L62 32 L39 39 L32 62 L25 39 L2 32 L25 25 Z" fill="#ffffff"/>)";
    else return {};
    return head + body + "</svg>";
}

const std::vector<PraiseWord>& PraiseWords() {
    static const std::vector<PraiseWord> words = {
        {"GREAT!", "#ffffff"}, {"AWESOME!", "#ffa7c0"}, {"NICE!", "#b1cc33"},
        {"SUPER!", "#92d3f5"}, {"PERFECT!", "#fcea2b"}, {"WOW!", "#f4aa41"},
    };
    return words;
}

// The x of 256 is half of kPraiseWidth written out, so a new width must move it too. The rim's
// stroke of 14 is centred on the letter outline, which leaves 7 units visible outside. The text
// goes in unescaped, so a word must not contain & or <.
std::string PraiseSvg(const PraiseWord& word) {
    std::ostringstream s;
    s << "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " << kPraiseWidth << ' ' << kPraiseHeight << "\">"
      << R"(<g font-family="Comfortaa" font-weight="bold" font-size="72" text-anchor="middle">)"
      // The rim first, the word over it: the rim stays outside the letters.
      << R"(<text x="256" y="90" fill="none" stroke="#3f3f3f" stroke-width="14" stroke-linejoin="round">)" << word.text
      << "</text>"
      << "<text x=\"256\" y=\"90\" fill=\"" << word.fill << "\">" << word.text << "</text></g></svg>";
    return s.str();
}

namespace {

struct StringWriter : pugi::xml_writer {
    std::string out;
    // pugixml may deliver the document in several pieces, so each one is appended.
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

}  // namespace

// Original returns before parsing, so its text comes back unchanged even if malformed. The other
// variants return empty text when parsing fails or there is no top-level svg element.
std::string MakeVariant(const std::string& text, Variant v) {
    if (v == Variant::Original) return text;
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str())) return {};
    pugi::xml_node svg = doc.child("svg");
    if (!svg) return {};
    std::string vb = svg.attribute("viewBox").value();
    // A document without a viewBox is treated as 72 by 72. The sizes below are mostly shares of w
    // and h, so they follow the document's own units.
    double x = 0, y = 0, w = 72, h = 72;
    if (!vb.empty()) {
        std::istringstream is(vb);
        is >> x >> y >> w >> h;
    }
    if (v == Variant::LineOnly || v == Variant::LineOnCard) {
        // The search covers direct children of svg. Only the group's contents go, the empty group
        // stays, and a document without such a group keeps its fills.
        if (pugi::xml_node color = svg.find_child_by_attribute("g", "id", "color"))
            while (color.first_child()) color.remove_child(color.first_child());
    }
    if (v == Variant::OnCard || v == Variant::LineOnCard) {
        // SVG paints in document order, so a prepended card lies behind the art. For a box of 0 0
        // 72 72 it starts at (1, 1), measures 70 by 70 and has corners of 7.2.
        pugi::xml_node r = svg.prepend_child("rect");
        r.append_attribute("x") = x + 1;
        r.append_attribute("y") = y + 1;
        r.append_attribute("width") = w - 2;
        r.append_attribute("height") = h - 2;
        r.append_attribute("rx") = w / 10;
        r.append_attribute("fill") = "#ffffff";
    }
    if (v == Variant::Glow) {
        // The circle is prepended before defs is, so defs ends up first, then the circle, then the
        // art on top. The fill finds its gradient through the id cbglow, so the two names must
        // change together.
        pugi::xml_node c = svg.prepend_child("circle");
        c.append_attribute("cx") = x + w / 2;
        c.append_attribute("cy") = y + h / 2;
        c.append_attribute("r") = w / 2;
        c.append_attribute("fill") = "url(#cbglow)";
        pugi::xml_node defs = svg.prepend_child("defs");
        pugi::xml_node g = defs.append_child("radialGradient");
        g.append_attribute("id") = "cbglow";
        const char* stops[][3] = {{"0", "#fcea2b", "0.9"}, {"0.6", "#f4aa41", "0.5"}, {"1", "#ffffff", "0"}};
        for (auto& s : stops) {
            pugi::xml_node st = g.append_child("stop");
            st.append_attribute("offset") = s[0];
            st.append_attribute("stop-color") = s[1];
            st.append_attribute("stop-opacity") = s[2];
        }
    }
    if (v == Variant::Slashed) {
        // Appended last, so the slash lies over the art. For a box of 0 0 72 72 it runs from
        // (12.96, 12.96) to (59.04, 59.04) with a width of 6.
        pugi::xml_node l = svg.append_child("path");
        std::ostringstream d;
        d << "M" << x + w * 0.18 << " " << y + h * 0.18 << " L" << x + w * 0.82 << " " << y + h * 0.82;
        l.append_attribute("d") = d.str().c_str();
        l.append_attribute("stroke") = "#d22f27";
        l.append_attribute("stroke-width") = w / 12;
        l.append_attribute("stroke-linecap") = "round";
    }
    StringWriter wr;
    doc.save(wr, "", pugi::format_raw);
    return wr.out;
}

namespace {

// sox joins only files with equal rate and channel count, so every clip from Tone gets this rate
// and one channel.
const char* kRate = "44100";
// Every sox call runs with -R: noise and dither from a fixed seed, so a build makes the same
// clips byte for byte.

std::string Tone(const std::string& sox, const std::string& out, double seconds, const std::vector<std::string>& synth,
                 double fadeIn, double fadeOut, double vol) {
    // -n means no input file, so the format options before `out` describe the output, and the
    // effects follow it.
    std::vector<std::string> a = {sox, "-R", "-n", "-r", kRate,   "-c",
                                  "1", "-b", "16", out,  "synth", std::to_string(seconds)};
    // The caller's strings land right after the length, so they must begin with a wave type;
    // further effects such as highpass may follow.
    a.insert(a.end(), synth.begin(), synth.end());
    // The fade's stop position is the full length, so the fade-out ends exactly with the clip.
    for (std::string s : {std::string("fade"), std::string("l"), std::to_string(fadeIn), std::to_string(seconds),
                          std::to_string(fadeOut), std::string("vol"), std::to_string(vol)})
        a.push_back(s);
    return RunProgram(a) == 0 ? std::string() : out + ": sox failed";
}

// Given several inputs and no combining option, sox plays them one after another, so the order of
// `parts` is the order in time.
std::string Concat(const std::string& sox, const std::vector<std::string>& parts, const std::string& out) {
    std::vector<std::string> a = {sox, "-R"};
    a.insert(a.end(), parts.begin(), parts.end());
    a.push_back(out);
    return RunProgram(a) == 0 ? std::string() : out + ": sox failed";
}

// With -m the inputs sound together, and sox scales each by one over their number, here a half, to
// avoid clipping.
std::string Mix(const std::string& sox, const std::vector<std::string>& parts, const std::string& out) {
    std::vector<std::string> a = {sox, "-R", "-m"};
    a.insert(a.end(), parts.begin(), parts.end());
    a.push_back(out);
    return RunProgram(a) == 0 ? std::string() : out + ": sox failed";
}

// A short run of plucked or sine notes, one after another.
std::string Notes(const std::string& sox, const std::string& out, const std::string& tmp,
                  const std::vector<std::string>& notes, double each, const char* kind, double vol) {
    std::vector<std::string> parts;
    for (size_t i = 0; i < notes.size(); ++i) {
        // Part names come from the output's stem, such as ColorPick_0.wav, so tasks sharing `tmp`
        // do not overwrite each other's notes.
        std::string p = tmp + "/" + std::filesystem::path(out).stem().string() + "_" + std::to_string(i) + ".wav";
        // The last note is 2.5 times as long and fades for most of it, so the run rings out. With
        // `each` at 0.09, four notes take 3 * 0.09 + 0.225 = 0.495 seconds.
        bool last = i + 1 == notes.size();
        std::string e =
            Tone(sox, p, last ? each * 2.5 : each, {kind, notes[i]}, 0.004, last ? each * 2 : each * 0.5, vol);
        if (!e.empty()) return e;
        parts.push_back(p);
    }
    return Concat(sox, parts, out);
}

// Twelve two-second bars: a soft chord under a plucked tune. Each bar fades in from and out to
// silence, so the loop's seam (and every bar line) has no click.
const char* kChords[4][3] = {{"C4", "E4", "G4"}, {"A3", "C4", "E4"}, {"F3", "A3", "C4"}, {"G3", "B3", "D4"}};
// One row per bar, half a second between note starts. The chords repeat every four bars, so row 5
// (C5 E5 A5 E5) sounds over chord row 1 (A3 C4 E4).
const char* kTune[12][4] = {{"E5", "G5", "C6", "G5"}, {"A5", "E5", "C5", "E5"}, {"F5", "A5", "C6", "A5"},
                            {"G5", "D5", "B4", "D5"}, {"C5", "E5", "G5", "E5"}, {"C5", "E5", "A5", "E5"},
                            {"A4", "C5", "F5", "C5"}, {"B4", "D5", "G5", "F5"}, {"E5", "D5", "C5", "G4"},
                            {"A4", "C5", "E5", "C5"}, {"F5", "E5", "D5", "C5"}, {"D5", "B4", "G4", "B4"}};

}  // namespace

// The closures copy the paths, so they may run after this call has returned. Neither this function
// nor its tasks create the Sounds or temporary folder; both must exist before a task runs.
std::vector<std::function<std::string()>> SoundTasks(const std::string& sox, const std::string& outDir,
                                                     const std::string& tmp) {
    std::vector<std::function<std::string()>> t;
    std::string d = outDir + "/Sounds/";
    t.push_back([=] { return Tone(sox, d + "ButtonClick.wav", 0.07, {"sine", "1400"}, 0.002, 0.05, 0.5); });
    t.push_back([=] { return Notes(sox, d + "ColorPick.wav", tmp, {"E5", "A5"}, 0.07, "pluck", 0.7); });
    t.push_back([=] { return Notes(sox, d + "SegmentComplete.wav", tmp, {"G5", "C6"}, 0.09, "pluck", 0.8); });
    t.push_back([=] { return Notes(sox, d + "AreaComplete.wav", tmp, {"C5", "E5", "G5", "C6"}, 0.09, "pluck", 0.8); });
    t.push_back([=] {
        return Notes(sox, d + "EndScreen.wav", tmp, {"C5", "E5", "G5", "C6", "E6", "G6"}, 0.12, "pluck", 0.8);
    });
    // Loops while the pen draws a line or rubs paint: soft filtered noise, whose seam cannot be heard.
    t.push_back([=] {
        return Tone(sox, d + "LineDraw.wav", 1.0, {"pinknoise", "highpass", "1800", "lowpass", "5000"}, 0.005, 0.005,
                    0.12);
    });
    // The band of 300 to 1800 Hz lies below that of LineDraw, which keeps the two loops apart by
    // ear.
    t.push_back([=] {
        return Tone(sox, d + "Painting.wav", 1.0, {"brownnoise", "highpass", "300", "lowpass", "1800"}, 0.005, 0.005,
                    0.18);
    });
    for (int bar = 0; bar < 12; ++bar) {
        t.push_back([=] {
            std::string b = tmp + "/bar" + std::to_string(bar);
            const char* const* ch = kChords[bar % 4];
            std::string e = Tone(sox, b + "_pad.wav", 2.0, {"sine", ch[0], "sine", "mix", ch[1], "sine", "mix", ch[2]},
                                 0.08, 0.4, 0.12);
            // Each step runs only while `e` is empty, so the first failure skips the rest and its
            // message is returned. The tune lasts 3 * 0.5 + 1.25 = 2.75 seconds before the trim,
            // and the new 0.2 second fade keeps the cut from clicking.
            if (e.empty())
                e = Notes(sox, b + "_tune.wav", tmp, {kTune[bar][0], kTune[bar][1], kTune[bar][2], kTune[bar][3]}, 0.5,
                          "pluck", 0.35);
            // The tune's last note rings past the bar: cut the bar to exactly two seconds.
            if (e.empty() && RunProgram({sox, "-R", b + "_tune.wav", b + "_tune2.wav", "trim", "0", "2", "fade", "l",
                                         "0", "2", "0.2"}) != 0)
                e = b + ": sox trim failed";
            // Both inputs are two seconds long by now, so the bar is too.
            if (e.empty()) e = Mix(sox, {b + "_pad.wav", b + "_tune2.wav"}, b + ".wav");
            return e;
        });
    }
    return t;
}

std::string FinishMusic(const std::string& sox, const std::string& outDir, const std::string& tmp) {
    std::vector<std::string> bars;
    // These names must match the ones the bar tasks write. Listing them by number keeps the music
    // in order whichever task finished first; twelve bars give 24 seconds.
    for (int bar = 0; bar < 12; ++bar) bars.push_back(tmp + "/bar" + std::to_string(bar) + ".wav");
    return Concat(sox, bars, outDir + "/Sounds/Music.wav");
}

}  // namespace cb::conv
