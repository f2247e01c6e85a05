/*
 * Reads the colour and line layers of an SVG file into two lists of flattened shapes, with nested
 * transforms already applied to their points. LoadSvg finds the two layer groups and sends one
 * Loader over each. Walk goes down the tree, handing every child its own copy of the inherited
 * style and transform, and Geometry turns a drawing element into polylines. The small text parsers
 * below only report success or failure; their callers word the message. Loader writes its messages
 * into the caller's error string, to which LoadSvg then adds the layer's name.
 */
#include "content/converter/Svg.h"

#include "content/converter/PathData.h"

#include <pugixml.hpp>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace cb::conv {

namespace {

// Text made only of spaces ends with b equal to e and gives an empty string. The casts matter
// because isspace is undefined for negative char values.
std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Reads a list separated by spaces, commas or nothing: "1-2" gives 1 and -2, since strtod stops at
// the second sign. Empty text succeeds with no numbers, so callers must check the count
// themselves.
bool Numbers(const std::string& s, std::vector<double>& out) {
    out.clear();
    std::string t = s;
    for (char& c : t)
        if (c == ',') c = ' ';
    const char* p = t.c_str();
    char* end = nullptr;
    for (;;) {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!*p) return true;
        double v = std::strtod(p, &end);
        // An unmoved end means no number starts here, as at the % in "50%". The finite test turns
        // away "inf", "nan" and values that overflow a double.
        if (end == p || !std::isfinite(v)) return false;
        out.push_back(v);
        p = end;
    }
}

// Presentation attributes and style declarations, inherited down the tree.
struct Style {
    std::string fill = "#000000";
    std::string fillRule = "nonzero";
    std::string stroke = "none";
    double strokeWidth = 1;
    double opacity = 1;
};

// Changes st, which arrives holding the parent's values, so a property not named on this node
// stays inherited. Everything is gathered in a map first, so that each property is applied once.
void ApplyStyle(const pugi::xml_node& n, Style& st, std::string& error) {
    std::map<std::string, std::string> props;
    for (const char* k : {"fill", "fill-rule", "stroke", "stroke-width", "opacity", "fill-opacity"})
        if (auto a = n.attribute(k)) props[k] = a.value();
    // Read after the attributes so that a style declaration overwrites the attribute of the same
    // name, as CSS ranks them.
    if (auto a = n.attribute("style")) {
        std::stringstream ss(a.value());
        std::string decl;
        while (std::getline(ss, decl, ';')) {
            size_t c = decl.find(':');
            // Also passes over the blank piece left by a space after the last semicolon.
            if (c == std::string::npos) continue;
            props[Trim(decl.substr(0, c))] = Trim(decl.substr(c + 1));
        }
    }
    for (auto& [k, v] : props) {
        if (k == "fill") st.fill = v;
        else if (k == "fill-rule") st.fillRule = v;
        else if (k == "stroke") st.stroke = v;
        else if (k == "stroke-width") {
            char* end = nullptr;
            double w = std::strtod(v.c_str(), &end);
            // Only the leading number counts, so "2px" is read as 2. Text with no number at its
            // start, or a negative width, is an error.
            if (end == v.c_str() || w < 0) error = "bad stroke-width '" + v + "'";
            else st.strokeWidth = w;
        } else if (k == "opacity" || k == "fill-opacity") {
            // The other properties replace the inherited value, while this one multiplies: opacity
            // 0.5 with fill-opacity 0.5 on one element gives 0.25.
            st.opacity *= std::atof(v.c_str());
        }
    }
}

double Attr(const pugi::xml_node& n, const char* k, double def = 0) {
    auto a = n.attribute(k);
    return a ? a.as_double(def) : def;
}

// A closed polygon with its points on the ellipse; the first point is not repeated at the end.
Polyline Ellipse(double cx, double cy, double rx, double ry, double tol) {
    Polyline p;
    p.closed = true;
    double r = std::max(rx, ry);
    // A chord spanning an angle of 2π/n strays r(1 - cos(π/n)) from its circle; solving for a
    // stray of tol gives n. With r 10 and tol 0.01, acos(0.999) is about 0.0447, so n is 71. The
    // max keeps acos in its domain when tol is over twice r.
    int n = r > 0 ? static_cast<int>(std::ceil(3.14159265358979 / std::acos(std::max(-1.0, 1 - tol / r)))) : 4;
    // At least 12 sides keep tiny circles round; at the cap of 256 a very large one may stray
    // further than tol.
    n = std::max(12, std::min(n, 256));
    for (int i = 0; i < n; ++i) {
        double t = 2 * 3.14159265358979 * i / n;
        p.pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    return p;
}

// One Loader serves both layers, so count_ runs on from the colour layer into the line layer and
// element numbers do not repeat.
class Loader {
public:
    Loader(double tol, std::string& error) : tol_(tol), error_(error) {}

    // Appends shapes in document order, which is drawing order, so later shapes lie over earlier
    // ones. Groups leave no shape of their own; they only pass their transform and style to their
    // children. The first bad element ends the walk, with the shapes before it still in out.
    bool Walk(const pugi::xml_node& node, Affine tf, Style st, std::vector<SvgShape>& out) {
        for (pugi::xml_node n : node.children()) {
            if (n.type() != pugi::node_element) continue;
            std::string name = n.name();
            if (name == "title" || name == "desc" || name == "metadata" || name == "defs") continue;
            Affine local = tf;
            if (auto t = n.attribute("transform")) {
                Affine m;
                if (!ParseTransform(t.value(), m)) return Fail(name, "bad transform '" + std::string(t.value()) + "'");
                // The parent's transform stands on the left, the same order in which
                // ParseTransform chains a list, so the element's own transform acts on its points
                // first.
                local = tf.Then(m);
            }
            Style s = st;
            // Kept apart from error_ so that Fail can put the element's name in front of it.
            std::string styleErr;
            ApplyStyle(n, s, styleErr);
            if (!styleErr.empty()) return Fail(name, styleErr);
            if (name == "g") {
                if (!Walk(n, local, s, out)) return false;
                continue;
            }
            SvgShape shape;
            shape.element = name + " #" + std::to_string(++count_);
            std::vector<Polyline> polys;
            if (!Geometry(n, name, polys)) return false;
            // Curves were flattened in the element's own units, before this step, so tol_ applies
            // to those units and not to the transformed ones.
            for (Polyline& p : polys)
                for (Pt& q : p.pts) q = local.Apply(q);
            shape.subpaths = std::move(polys);
            // The inherited fill starts as black, so a line would count as filled without this
            // test, though it encloses nothing. A polyline is dealt with below.
            if (s.fill != "none" && name != "line" && name != "polyline") {
                if (!ParseColorText(s.fill, shape.fill)) return Fail(name, "bad fill '" + s.fill + "'");
                shape.fill.a *= s.opacity;
                shape.filled = true;
            }
            if (name == "polyline" && s.fill != "none") {
                if (!ParseColorText(s.fill, shape.fill)) return Fail(name, "bad fill '" + s.fill + "'");
                shape.filled = true;
            }
            std::string rule = Lower(s.fillRule);
            if (rule != "nonzero" && rule != "evenodd") return Fail(name, "bad fill-rule '" + s.fillRule + "'");
            shape.evenOdd = rule == "evenodd";
            if (s.stroke != "none") {
                if (!ParseColorText(s.stroke, shape.stroke)) return Fail(name, "bad stroke '" + s.stroke + "'");
                // A width of zero draws nothing in SVG, so such a shape is not stroked even though
                // it names a colour.
                shape.stroked = s.strokeWidth > 0;
                // The points already carry the transform, so the width must be scaled to match
                // them.
                shape.strokeWidth = s.strokeWidth * local.Scale();
            }
            // A shape with neither fill nor stroke is still added; only one without subpaths is
            // left out.
            if (!shape.subpaths.empty()) out.push_back(std::move(shape));
        }
        return true;
    }

private:
    bool Fail(const std::string& element, const std::string& why) {
        error_ = "<" + element + "> element " + std::to_string(count_ + 1) + ": " + why;
        return false;
    }

    // Appends the element's outline in its own coordinates; Walk applies the transform afterwards.
    // An element of a kind not handled here fails the load instead of being skipped, so a drawing
    // cannot quietly lose a part.
    bool Geometry(const pugi::xml_node& n, const std::string& name, std::vector<Polyline>& out) {
        if (name == "path") {
            std::string err;
            if (!ParsePathData(n.attribute("d").value(), tol_, out, err)) return Fail(name, err);
            return true;
        }
        if (name == "circle") {
            double r = Attr(n, "r");
            if (r <= 0) return Fail(name, "circle without a radius");
            out.push_back(Ellipse(Attr(n, "cx"), Attr(n, "cy"), r, r, tol_));
            return true;
        }
        if (name == "ellipse") {
            double rx = Attr(n, "rx"), ry = Attr(n, "ry");
            if (rx <= 0 || ry <= 0) return Fail(name, "ellipse without radii");
            out.push_back(Ellipse(Attr(n, "cx"), Attr(n, "cy"), rx, ry, tol_));
            return true;
        }
        if (name == "rect") {
            double x = Attr(n, "x"), y = Attr(n, "y"), w = Attr(n, "width"), h = Attr(n, "height");
            if (w <= 0 || h <= 0) return Fail(name, "rect without a size");
            // Here -1 marks a missing radius, which then takes the other's value; with both
            // missing, the clamp makes them 0 and the corners stay sharp. A 10 by 4 rect with only
            // rx 3 gets ry 3, which is then cut to 2, half the height.
            double rx = Attr(n, "rx", -1), ry = Attr(n, "ry", -1);
            if (rx < 0) rx = ry;
            if (ry < 0) ry = rx;
            rx = std::min(std::max(rx, 0.0), w / 2);
            ry = std::min(std::max(ry, 0.0), h / 2);
            if (rx <= 0 || ry <= 0) {
                out.push_back({{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, true});
                return true;
            }
            std::ostringstream d;
            // Written as path text so that the corners go through the same arc flattening as any
            // path. It starts just right of the top left corner and runs clockwise on screen,
            // which is why every arc has sweep flag 1.
            d << "M" << x + rx << "," << y << " H" << x + w - rx << " A" << rx << "," << ry << " 0 0 1 " << x + w << ","
              << y + ry << " V" << y + h - ry << " A" << rx << "," << ry << " 0 0 1 " << x + w - rx << "," << y + h
              << " H" << x + rx << " A" << rx << "," << ry << " 0 0 1 " << x << "," << y + h - ry << " V" << y + ry
              << " A" << rx << "," << ry << " 0 0 1 " << x + rx << "," << y << " Z";
            std::string err;
            if (!ParsePathData(d.str(), tol_, out, err)) return Fail(name, err);
            return true;
        }
        if (name == "line") {
            out.push_back({{{Attr(n, "x1"), Attr(n, "y1")}, {Attr(n, "x2"), Attr(n, "y2")}}, false});
            return true;
        }
        if (name == "polyline" || name == "polygon") {
            std::vector<double> v;
            // Coordinates come in pairs, and two points are the least that make a line.
            if (!Numbers(n.attribute("points").value(), v) || v.size() % 2 != 0 || v.size() < 4)
                return Fail(name, "bad points list");
            Polyline p;
            p.closed = name == "polygon";
            for (size_t i = 0; i + 1 < v.size(); i += 2) p.pts.push_back({v[i], v[i + 1]});
            out.push_back(std::move(p));
            return true;
        }
        return Fail(name, "unsupported element");
    }

    double tol_;
    std::string& error_;
    int count_ = 0;
};

}  // namespace

// Takes eight colour names, #rgb, #rrggbb and rgb() with plain numbers, in either case. Other text
// returns false and leaves out untouched. Alpha is 1 in every result; Walk multiplies in the
// opacity.
bool ParseColorText(const std::string& text, Rgba& out) {
    std::string s = Lower(Trim(text));
    static const std::map<std::string, Rgba> named = {{"black", {0, 0, 0, 1}},
                                                      {"white", {1, 1, 1, 1}},
                                                      {"red", {1, 0, 0, 1}},
                                                      {"green", {0, 128 / 255.0, 0, 1}},
                                                      {"blue", {0, 0, 1, 1}},
                                                      {"yellow", {1, 1, 0, 1}},
                                                      {"gray", {128 / 255.0, 128 / 255.0, 128 / 255.0, 1}},
                                                      {"grey", {128 / 255.0, 128 / 255.0, 128 / 255.0, 1}}};
    if (auto it = named.find(s); it != named.end()) {
        out = it->second;
        return true;
    }
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    if (!s.empty() && s[0] == '#') {
        if (s.size() == 4) {
            int v[3];
            for (int i = 0; i < 3; ++i)
                if ((v[i] = hex(s[1 + i])) < 0) return false;
            // A short digit stands for itself doubled, and 17 times a digit does that: 8 becomes
            // 136, which is hex 88, and f becomes 255.
            out = {v[0] * 17 / 255.0, v[1] * 17 / 255.0, v[2] * 17 / 255.0, 1};
            return true;
        }
        if (s.size() == 7) {
            int v[6];
            for (int i = 0; i < 6; ++i)
                if ((v[i] = hex(s[1 + i])) < 0) return false;
            out = {(v[0] * 16 + v[1]) / 255.0, (v[2] * 16 + v[3]) / 255.0, (v[4] * 16 + v[5]) / 255.0, 1};
            return true;
        }
        return false;
    }
    if (s.rfind("rgb(", 0) == 0 && s.back() == ')') {
        std::vector<double> v;
        // Five characters go: "rgb(" and the closing bracket. From the 12 of "rgb(255,0,0)" the 7
        // of "255,0,0" remain. The test for ')' above ensures there are at least five.
        if (!Numbers(s.substr(4, s.size() - 5), v) || v.size() != 3) return false;
        out = {v[0] / 255.0, v[1] / 255.0, v[2] / 255.0, 1};
        return true;
    }
    return false;
}

// Chains the functions from left to right, so the last one written acts on a point first. Empty
// text succeeds and leaves the default Affine. An unknown function or a wrong number of arguments
// fails.
bool ParseTransform(const std::string& text, Affine& out) {
    out = Affine{};
    size_t i = 0;
    const double kPi = 3.14159265358979323846;
    while (i < text.size()) {
        while (i < text.size() && (std::isspace(static_cast<unsigned char>(text[i])) || text[i] == ',')) ++i;
        if (i >= text.size()) break;
        size_t open = text.find('(', i), close = text.find(')', i);
        if (open == std::string::npos || close == std::string::npos || close < open) return false;
        std::string fn = Trim(text.substr(i, open - i));
        std::vector<double> v;
        if (!Numbers(text.substr(open + 1, close - open - 1), v)) return false;
        Affine m;
        if (fn == "matrix" && v.size() == 6) m = {v[0], v[1], v[2], v[3], v[4], v[5]};
        else if (fn == "translate" && (v.size() == 1 || v.size() == 2))
            m = {1, 0, 0, 1, v[0], v.size() == 2 ? v[1] : 0};
        else if (fn == "scale" && (v.size() == 1 || v.size() == 2)) m = {v[0], 0, 0, v.size() == 2 ? v[1] : v[0], 0, 0};
        else if (fn == "rotate" && (v.size() == 1 || v.size() == 3)) {
            double a = v[0] * kPi / 180, c = std::cos(a), s = std::sin(a);
            m = {c, s, -s, c, 0, 0};
            if (v.size() == 3) {
                // Moves the centre to the origin, turns, then moves back. For rotate(90 10 0) the
                // point (11, 0) goes to (1, 0), then (0, 1), then (10, 1), while the centre stays
                // put.
                Affine t1{1, 0, 0, 1, v[1], v[2]}, t2{1, 0, 0, 1, -v[1], -v[2]};
                m = t1.Then(m).Then(t2);
            }
        } else if (fn == "skewX" && v.size() == 1) m = {1, 0, std::tan(v[0] * kPi / 180), 1, 0, 0};
        else if (fn == "skewY" && v.size() == 1) m = {1, std::tan(v[0] * kPi / 180), 0, 1, 0, 0};
        else return false;
        out = out.Then(m);
        i = close + 1;
    }
    return true;
}

// On failure art may be partly filled, so use it only when this returns true.
bool LoadSvg(const std::string& path, double tol, SvgArt& art, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result res = doc.load_file(path.c_str());
    if (!res) {
        error = std::string("malformed XML at offset ") + std::to_string(res.offset) + ": " + res.description();
        return false;
    }
    pugi::xml_node svg = doc.child("svg");
    if (!svg) {
        error = "no <svg> root element";
        return false;
    }
    // Without a viewBox, art keeps the view values it came with.
    if (auto vb = svg.attribute("viewBox")) {
        std::vector<double> v;
        if (!Numbers(vb.value(), v) || v.size() != 4 || v[2] <= 0 || v[3] <= 0) {
            error = "bad viewBox '" + std::string(vb.value()) + "'";
            return false;
        }
        art.viewX = v[0];
        art.viewY = v[1];
        art.viewW = v[2];
        art.viewH = v[3];
    }
    // Only direct children of the root are searched, so a layer nested in another group is not
    // found.
    pugi::xml_node color = svg.find_child_by_attribute("g", "id", "color");
    pugi::xml_node line = svg.find_child_by_attribute("g", "id", "line");
    if (!color) {
        error = "no <g id=\"color\"> layer";
        return false;
    }
    if (!line) {
        error = "no <g id=\"line\"> layer";
        return false;
    }
    Loader loader(tol, error);
    // Walk visits only the children of the node it is given, so the layer group's own transform
    // and style have to be applied here.
    auto layer = [&](pugi::xml_node g, std::vector<SvgShape>& out, const char* what) {
        Affine tf;
        if (auto t = svg.attribute("transform")) ParseTransform(t.value(), tf);
        if (auto t = g.attribute("transform")) {
            Affine m;
            if (!ParseTransform(t.value(), m)) {
                error = std::string(what) + " layer: bad transform";
                return false;
            }
            tf = tf.Then(m);
        }
        Style st;
        ApplyStyle(g, st, error);
        if (!loader.Walk(g, tf, st, out)) {
            // Loader holds a reference to this same string, so its message is already here to be
            // prefixed.
            error = std::string(what) + " layer: " + error;
            return false;
        }
        return true;
    };
    // The colour layer goes first, and if it fails the line layer is not read.
    return layer(color, art.color, "color") && layer(line, art.line, "line");
}

}  // namespace cb::conv
