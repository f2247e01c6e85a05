#pragma once
// Geometry shared by the converter's steps: points in SVG or world units, affine transforms.
#include <cmath>
#include <vector>

namespace cb::conv {

struct Pt {
    double x = 0, y = 0;
    Pt operator+(Pt o) const { return {x + o.x, y + o.y}; }
    Pt operator-(Pt o) const { return {x - o.x, y - o.y}; }
    Pt operator*(double s) const { return {x * s, y * s}; }
};
inline double Dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
inline double Len(Pt a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline double Dist(Pt a, Pt b) { return Len(a - b); }

// x' = a x + c y + e, y' = b x + d y + f (SVG's matrix(a b c d e f)).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    Pt Apply(Pt p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
    // this ∘ o: apply o first, then this.
    Affine Then(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
    }
    double Scale() const { return std::sqrt(std::fabs(a * d - b * c)); }
};

// A flattened subpath: a polyline, closed or open.
struct Polyline {
    std::vector<Pt> pts;
    bool closed = false;
};

double PolylineLength(const Polyline& p);
double SignedArea(const std::vector<Pt>& ring);  // shoelace, counter-clockwise positive (y-up)
double DistanceToSegment(Pt p, Pt a, Pt b);

}  // namespace cb::conv
