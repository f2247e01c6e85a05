/*
 * Turns SVG path data into polylines and measures polylines, rings and segments. ParsePathData
 * steps a Reader through the text command by command and carries the current point, the subpath's
 * start and the last control point from one to the next. Curves go to FlattenCubic and FlattenArc,
 * which append points to the same polyline. A subpath begins with its first drawing command and is
 * handed out at the next move, at a close or at the end of the data.
 */
#include "content/converter/PathData.h"

#include <charconv>
#include <cmath>

namespace cb::conv {

double PolylineLength(const Polyline& p) {
    double l = 0;
    for (size_t i = 1; i < p.pts.size(); ++i) l += Dist(p.pts[i - 1], p.pts[i]);
    // A closed line of two points is not counted there and back.
    if (p.closed && p.pts.size() > 2) l += Dist(p.pts.back(), p.pts.front());
    return l;
}

double SignedArea(const std::vector<Pt>& r) {
    double a = 0;
    // The modulo joins the last point to the first, so the ring must not be judged by a repeated
    // end point. An empty ring gives 0.
    for (size_t i = 0, n = r.size(); i < n; ++i) a += Cross(r[i], r[(i + 1) % n]);
    return a * 0.5;
}

double DistanceToSegment(Pt p, Pt a, Pt b) {
    Pt ab = b - a;
    double l2 = Dot(ab, ab);
    // The position of the nearest point along the line, 0 at a and 1 at b, then clamped to the
    // segment. A segment of no length uses a itself.
    double t = l2 > 0 ? Dot(p - a, ab) / l2 : 0;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return Dist(p, a + ab * t);
}

namespace {

// A cursor over the path text. It holds only a view, so the text must outlive it. Command() does
// not check for the end and may be called only after AtCommand() returned true.
class Reader {
public:
    explicit Reader(std::string_view d) : d_(d) {}

    void SkipSep() {
        while (i_ < d_.size() && (d_[i_] == ' ' || d_[i_] == ',' || d_[i_] == '\t' || d_[i_] == '\n' || d_[i_] == '\r'))
            ++i_;
    }
    bool AtEnd() {
        SkipSep();
        return i_ >= d_.size();
    }
    bool AtCommand() {
        SkipSep();
        if (i_ >= d_.size()) return false;
        char c = d_[i_];
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z' && c != 'e');
    }
    char Command() { return d_[i_++]; }
    bool Number(double& v) {
        SkipSep();
        if (i_ >= d_.size()) return false;
        const char* b = d_.data() + i_;
        const char* e = d_.data() + d_.size();
        // from_chars does not accept a leading plus, which SVG allows. It stops at the first
        // character that cannot continue the number, so "10-5" reads as 10 and -5, and "0.5.5" as
        // 0.5 and .5.
        if (*b == '+') ++b;
        auto r = std::from_chars(b, e, v);
        if (r.ec != std::errc()) return false;
        i_ = static_cast<size_t>(r.ptr - d_.data());
        // from_chars also understands "inf" and "nan", which are no coordinates.
        return std::isfinite(v);
    }
    // Arc flags may be written without separators ("a1 1 0 00.5.5").
    bool Flag(double& v) {
        SkipSep();
        if (i_ >= d_.size() || (d_[i_] != '0' && d_[i_] != '1')) return false;
        v = d_[i_++] - '0';
        return true;
    }
    size_t pos() const { return i_; }

private:
    std::string_view d_;
    size_t i_ = 0;
};

// Appends the curve without p0, which the caller has already stored. A Bezier curve stays within
// the hull of its control points, so once both inner ones are within tol of the chord, the curve
// is too. Otherwise it is halved at its midpoint; the depth limit ends the recursion for curves
// that never get flat enough.
void FlattenCubic(Pt p0, Pt p1, Pt p2, Pt p3, double tol, std::vector<Pt>& out, int depth) {
    double d1 = DistanceToSegment(p1, p0, p3), d2 = DistanceToSegment(p2, p0, p3);
    if (depth > 16 || std::max(d1, d2) <= tol) {
        out.push_back(p3);
        return;
    }
    Pt a = (p0 + p1) * 0.5, b = (p1 + p2) * 0.5, c = (p2 + p3) * 0.5;
    Pt ab = (a + b) * 0.5, bc = (b + c) * 0.5, m = (ab + bc) * 0.5;
    FlattenCubic(p0, a, ab, m, tol, out, depth + 1);
    FlattenCubic(m, bc, c, p3, tol, out, depth + 1);
}

// Converts the SVG form of an arc, two end points with radii and flags, to a centre and an angle
// range, then samples it. Like FlattenCubic it leaves out p0. Coinciding ends draw nothing, and a
// zero radius gives a straight line.
void FlattenArc(Pt p0, double rx, double ry, double phiDeg, bool large, bool sweep, Pt p1, double tol,
                std::vector<Pt>& out) {
    if (Dist(p0, p1) < 1e-12) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx < 1e-12 || ry < 1e-12) {
        out.push_back(p1);
        return;
    }
    const double kPi = 3.14159265358979323846;
    double phi = phiDeg * kPi / 180.0, cs = std::cos(phi), sn = std::sin(phi);
    double dx = (p0.x - p1.x) / 2, dy = (p0.y - p1.y) / 2;
    double x1 = cs * dx + sn * dy, y1 = -sn * dx + cs * dy;
    double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // The radii are too small to reach both ends, so they grow until they just do. A circle of
    // radius 1 between points 4 apart has lambda = 4 and gets radius 2.
    if (lambda > 1) {
        double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Rounding can push num slightly below zero when the radii only just reach, and the root would
    // then be NaN.
    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
    // Two ellipses fit through the end points; the flags choose the centre on one side or the
    // other.
    if (large == sweep) coef = -coef;
    double cxp = coef * rx * y1 / ry, cyp = -coef * ry * x1 / rx;
    double cx = cs * cxp - sn * cyp + (p0.x + p1.x) / 2;
    double cy = sn * cxp + cs * cyp + (p0.y + p1.y) / 2;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    double t1 = angle(1, 0, (x1 - cxp) / rx, (y1 - cyp) / ry);
    double dt = angle((x1 - cxp) / rx, (y1 - cyp) / ry, (-x1 - cxp) / rx, (-y1 - cyp) / ry);
    // The angle between the end directions lies within half a turn either way, so a full turn is
    // added or taken off when its sign disagrees with the sweep flag.
    if (!sweep && dt > 0) dt -= 2 * kPi;
    if (sweep && dt < 0) dt += 2 * kPi;
    double r = std::max(rx, ry);
    // A chord over angle s departs from a circle by r(1 - cos(s/2)), solved here for tol. With r =
    // 10 and tol = 0.1 the step is about 0.283, so a half circle takes 12 pieces.
    double step = 2 * std::acos(std::max(-1.0, std::min(1.0, 1 - tol / r)));
    int n = std::max(2, static_cast<int>(std::ceil(std::fabs(dt) / std::max(step, 1e-3))));
    n = std::min(n, 720);
    for (int i = 1; i <= n; ++i) {
        double t = t1 + dt * i / n;
        if (i == n) {
            // The given end point is stored exactly, so rounding leaves no gap before the next
            // command.
            out.push_back(p1);
            break;
        }
        double ex = rx * std::cos(t), ey = ry * std::sin(t);
        out.push_back({cs * ex - sn * ey + cx, sn * ex + cs * ey + cy});
    }
}

}  // namespace

// Appends to out without clearing it. On failure, subpaths finished before the fault remain there,
// and error gives the offset where reading stopped.
bool ParsePathData(std::string_view d, double tol, std::vector<Polyline>& out, std::string& error) {
    Reader r(d);
    Pt cur, start, lastCtrl;
    char prev = 0;
    Polyline poly;
    bool open = false;
    auto flush = [&] {
        // A lone move, or a subpath reduced to one point, has nothing to draw and is dropped.
        if (open && poly.pts.size() >= 2) out.push_back(std::move(poly));
        poly = Polyline{};
        open = false;
    };
    auto fail = [&](const std::string& why) {
        error = why + " at offset " + std::to_string(r.pos());
        return false;
    };
    // Stores the current point as the first one. After a close that is the old subpath's start, so
    // drawing may go on without a new move.
    auto begin = [&] {
        if (!open) {
            poly.pts.push_back(cur);
            open = true;
        }
    };
    // Kept between rounds, because a command letter may be left out when it repeats: "L1 1 2 2"
    // draws two lines.
    char cmd = 0;
    while (!r.AtEnd()) {
        if (r.AtCommand()) {
            cmd = r.Command();
            if (prev == 0 && cmd != 'M' && cmd != 'm') return fail("path data does not start with a move");
        } else if (cmd == 0) return fail("path data does not start with a command");
        else if (cmd == 'M') cmd = 'L';  // extra pairs after a move are lines
        else if (cmd == 'm') cmd = 'l';
        else if (cmd == 'Z' || cmd == 'z') return fail("number after close command");
        bool rel = cmd >= 'a' && cmd <= 'z';
        char up = static_cast<char>(rel ? cmd - 32 : cmd);
        // Relative coordinates in one command all count from the point where it began, including a
        // curve's control points.
        Pt base = rel ? cur : Pt{0, 0};
        double v[7];
        auto nums = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (!r.Number(v[i])) return false;
            return true;
        };
        switch (up) {
            case 'M':
                if (!nums(2)) return fail("bad move");
                flush();
                cur = base + Pt{v[0], v[1]};
                start = cur;
                break;
            case 'L':
                if (!nums(2)) return fail("bad line");
                begin();
                cur = base + Pt{v[0], v[1]};
                poly.pts.push_back(cur);
                break;
            case 'H':
                if (!nums(1)) return fail("bad horizontal line");
                begin();
                cur = {rel ? cur.x + v[0] : v[0], cur.y};
                poly.pts.push_back(cur);
                break;
            case 'V':
                if (!nums(1)) return fail("bad vertical line");
                begin();
                cur = {cur.x, rel ? cur.y + v[0] : v[0]};
                poly.pts.push_back(cur);
                break;
            case 'C':
            case 'S': {
                Pt c1, c2, e;
                if (up == 'C') {
                    if (!nums(6)) return fail("bad cubic");
                    c1 = base + Pt{v[0], v[1]};
                    c2 = base + Pt{v[2], v[3]};
                    e = base + Pt{v[4], v[5]};
                } else {
                    if (!nums(4)) return fail("bad smooth cubic");
                    bool follows = prev == 'C' || prev == 'S';
                    // Mirrors the last control point about the current point so the curves meet
                    // smoothly: at (10,0) with (8,3) before, the new one is (12,-3). After a
                    // command of another kind there is nothing to mirror and the current point is
                    // used.
                    c1 = follows ? cur * 2 - lastCtrl : cur;
                    c2 = base + Pt{v[0], v[1]};
                    e = base + Pt{v[2], v[3]};
                }
                begin();
                FlattenCubic(cur, c1, c2, e, tol, poly.pts, 0);
                lastCtrl = c2;
                cur = e;
                break;
            }
            case 'Q':
            case 'T': {
                Pt q, e;
                if (up == 'Q') {
                    if (!nums(4)) return fail("bad quadratic");
                    q = base + Pt{v[0], v[1]};
                    e = base + Pt{v[2], v[3]};
                } else {
                    if (!nums(2)) return fail("bad smooth quadratic");
                    bool follows = prev == 'Q' || prev == 'T';
                    q = follows ? cur * 2 - lastCtrl : cur;
                    e = base + Pt{v[0], v[1]};
                }
                begin();
                // A quadratic curve is exactly a cubic whose control points lie two thirds of the
                // way from each end to q. The mirrored point for a following T must still be q,
                // not one of these.
                FlattenCubic(cur, cur + (q - cur) * (2.0 / 3), e + (q - e) * (2.0 / 3), e, tol, poly.pts, 0);
                lastCtrl = q;
                cur = e;
                break;
            }
            case 'A': {
                if (!r.Number(v[0]) || !r.Number(v[1]) || !r.Number(v[2]) || !r.Flag(v[3]) || !r.Flag(v[4]) ||
                    !r.Number(v[5]) || !r.Number(v[6]))
                    return fail("bad arc");
                Pt e = base + Pt{v[5], v[6]};
                begin();
                FlattenArc(cur, v[0], v[1], v[2], v[3] != 0, v[4] != 0, e, tol, poly.pts);
                cur = e;
                break;
            }
            case 'Z':
                if (open) {
                    poly.closed = true;
                    // A path often draws back to its start before closing. The repeat is removed
                    // because the closed flag already stands for that edge.
                    if (poly.pts.size() > 1 && Dist(poly.pts.back(), poly.pts.front()) < 1e-9) poly.pts.pop_back();
                }
                flush();
                cur = start;
                break;
            default: return fail(std::string("unknown path command '") + cmd + "'");
        }
        // Stored in upper case, so the smooth commands recognise both the absolute and the
        // relative form.
        prev = up;
    }
    // The last subpath may end without a close and is still waiting here.
    flush();
    return true;
}

}  // namespace cb::conv
