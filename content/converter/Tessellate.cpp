/*
 * Runs polygon regions through the GLU tessellator and collects either boundary loops or
 * triangles. Boundary and Triangulate each set up a Run and hand it to Tess, whose callbacks write
 * their results into it. Union and Difference join their inputs into one region and pass it to
 * Boundary under the positive winding rule, so they rely on ring direction. Failures come back as
 * false with text in `error`, leaving the outputs untouched.
 */
#include "content/converter/Tessellate.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace cb::conv {

namespace {

struct Vtx {
    GLdouble xyz[3];
};

// One tessellation run; GLU hands this back to every callback.
struct Run {
    // Holds the input points as well as those OnCombine makes, and must live until
    // gluTessEndPolygon returns.
    std::deque<Vtx> store;  // stable addresses for GLU
    bool boundaryOnly = false;
    GLenum error = 0;
    Region rings;
    std::vector<Pt> tri;  // three per triangle
};

#ifndef CALLBACK
#define CALLBACK
#endif

void CALLBACK OnBegin(GLenum type, void* data) {
    Run* r = static_cast<Run*>(data);
    if (r->boundaryOnly) r->rings.emplace_back();
    (void)type;
}
void CALLBACK OnVertex(void* v, void* data) {
    Run* r = static_cast<Run*>(data);
    const Vtx* p = static_cast<const Vtx*>(v);
    Pt q{p->xyz[0], p->xyz[1]};
    if (r->boundaryOnly) r->rings.back().push_back(q);
    else r->tri.push_back(q);
}
void CALLBACK OnEnd(void*) {}
void CALLBACK OnEdgeFlag(GLboolean, void*) {}  // its presence makes GLU emit plain triangles
// GLU calls this where edges cross or vertices merge, and the new point needs storage that
// outlives the call. Adding to the end of a deque never moves earlier elements, so pointers GLU
// already holds stay valid.
void CALLBACK OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data) {
    Run* r = static_cast<Run*>(data);
    r->store.push_back({{coords[0], coords[1], coords[2]}});
    *out = &r->store.back();
}
void CALLBACK OnError(GLenum err, void* data) { static_cast<Run*>(data)->error = err; }

bool Tess(const Region& in, Winding rule, Run& run, std::string& error) {
    GLUtesselator* t = gluNewTess();
    if (!t) {
        error = "cannot create a GLU tessellator";
        return false;
    }
    using Fn = void(CALLBACK*)();
    // GLU takes callbacks as one generic pointer type, so the compiler cannot check them: each
    // function's signature must match its _DATA enum.
    gluTessCallback(t, GLU_TESS_BEGIN_DATA, reinterpret_cast<Fn>(OnBegin));
    gluTessCallback(t, GLU_TESS_VERTEX_DATA, reinterpret_cast<Fn>(OnVertex));
    gluTessCallback(t, GLU_TESS_END_DATA, reinterpret_cast<Fn>(OnEnd));
    gluTessCallback(t, GLU_TESS_COMBINE_DATA, reinterpret_cast<Fn>(OnCombine));
    gluTessCallback(t, GLU_TESS_ERROR_DATA, reinterpret_cast<Fn>(OnError));
    if (!run.boundaryOnly) gluTessCallback(t, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Fn>(OnEdgeFlag));
    gluTessProperty(t, GLU_TESS_BOUNDARY_ONLY, run.boundaryOnly ? GL_TRUE : GL_FALSE);
    GLdouble w = rule == Winding::EvenOdd    ? GLU_TESS_WINDING_ODD
                 : rule == Winding::Positive ? GLU_TESS_WINDING_POSITIVE
                                             : GLU_TESS_WINDING_NONZERO;
    gluTessProperty(t, GLU_TESS_WINDING_RULE, w);
    // The fixed +z normal makes counter-clockwise rings count +1 and clockwise ones -1. A normal
    // worked out by GLU could reverse those signs under the positive rule.
    gluTessNormal(t, 0, 0, 1);
    gluTessBeginPolygon(t, &run);
    for (const Ring& ring : in) {
        if (ring.size() < 3) continue;
        gluTessBeginContour(t);
        for (const Pt& p : ring) {
            run.store.push_back({{p.x, p.y, 0}});
            gluTessVertex(t, run.store.back().xyz, &run.store.back());
        }
        gluTessEndContour(t);
    }
    gluTessEndPolygon(t);
    gluDeleteTess(t);
    if (run.error) {
        error = std::string("tessellation failed: ") + reinterpret_cast<const char*>(gluErrorString(run.error));
        return false;
    }
    return true;
}

Region Reversed(const Region& r) {
    Region o = r;
    for (Ring& ring : o) std::reverse(ring.begin(), ring.end());
    return o;
}

}  // namespace

double TriangleArea(Pt a, Pt b, Pt c) { return 0.5 * Cross(b - a, c - a); }

double RegionArea(const Region& r) {
    double a = 0;
    for (const Ring& ring : r) a += SignedArea(ring);
    return a;
}

// `in` is read to the end before `out` is cleared, so both may be the same region. Loops with
// fewer than 3 points or almost no area are dropped.
bool Boundary(const Region& in, Winding rule, Region& out, std::string& error) {
    Run run;
    run.boundaryOnly = true;
    if (!Tess(in, rule, run, error)) return false;
    out.clear();
    for (Ring& r : run.rings)
        if (r.size() >= 3 && std::fabs(SignedArea(r)) > 1e-12) out.push_back(std::move(r));
    return true;
}

// An overlap winds to 2 and single cover to 1, both positive. A hole in a sums to 1 - 1 = 0 and
// stays open unless b covers it.
bool Union(const Region& a, const Region& b, Region& out, std::string& error) {
    Region all = a;
    all.insert(all.end(), b.begin(), b.end());
    return Boundary(all, Winding::Positive, out, error);
}

// Reversing b makes it count -1: a point in both gives 1 - 1 = 0, one only in b gives -1, and just
// the part of a outside b stays positive.
bool Difference(const Region& a, const Region& b, Region& out, std::string& error) {
    Region all = a;
    Region rb = Reversed(b);
    all.insert(all.end(), rb.begin(), rb.end());
    return Boundary(all, Winding::Positive, out, error);
}

bool Triangulate(const Region& in, Winding rule, std::vector<Pt>& vertices, std::vector<uint32_t>& indices,
                 std::string& error) {
    Run run;
    if (!Tess(in, rule, run, error)) return false;
    vertices.clear();
    indices.clear();
    // Corners with exactly equal coordinates share one index; points that are merely close stay
    // separate.
    std::map<std::pair<double, double>, uint32_t> ids;
    auto id = [&](Pt p) {
        auto [it, fresh] = ids.try_emplace({p.x, p.y}, static_cast<uint32_t>(vertices.size()));
        if (fresh) vertices.push_back(p);
        return it->second;
    };
    for (size_t i = 0; i + 2 < run.tri.size(); i += 3) {
        Pt a = run.tri[i], b = run.tri[i + 1], c = run.tri[i + 2];
        double ar = TriangleArea(a, b, c);
        if (std::fabs(ar) < 1e-9) continue;  // slivers GLU leaves on collinear runs
        if (ar < 0) std::swap(b, c);
        indices.push_back(id(a));
        indices.push_back(id(b));
        indices.push_back(id(c));
    }
    return true;
}

}  // namespace cb::conv
