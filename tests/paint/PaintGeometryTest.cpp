#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/paint/PaintGeometry.h"
#include "engine/render/Mesh.h"
#include "game/paint/PaintColors.h"

using namespace cb;

namespace {

const Vec3 A{0, 0, 0}, B{4, 0, 0}, C{0, 4, 0};

TEST(PointInTriangle, EdgesCountByTheBarycentricRule) {
    struct Case {
        Vec3 p;
        bool inside;
        const char* what;
    } cases[] = {
        {{1, 1, 0}, true, "interior"},
        {{0, 0, 0}, true, "the first vertex"},
        {{2, 0, 0}, true, "on edge v0-v1 (v = 0)"},
        {{0, 2, 0}, true, "on edge v0-v2 (u = 0)"},
        {{2, 2, 0}, false, "on edge v1-v2 (u + v = 1)"},
        {{4, 0, 0}, false, "the second vertex lies on v1-v2"},
        {{3, 3, 0}, false, "beyond v1-v2"},
        {{-0.01f, 1, 0}, false, "just left of v0-v2"},
        {{1, -0.01f, 0}, false, "just below v0-v1"},
        {{1, 1, 5}, true, "off the plane: the projection counts"},
    };
    for (const Case& c : cases) EXPECT_EQ(PaintColors::IsPointInTriangle(c.p, A, B, C), c.inside) << c.what;
    EXPECT_FALSE(PaintColors::IsPointInTriangle({1, 0, 0}, A, B, {2, 0, 0})) << "a flat triangle contains nothing";
}

TEST(ClosestPointOnTriangle, EveryVoronoiRegion) {
    struct Case {
        Vec3 p, want;
        const char* what;
    } cases[] = {
        {{-1, -1, 0}, A, "vertex a"},         {{6, -1, 0}, B, "vertex b"},
        {{-1, 6, 0}, C, "vertex c"},          {{2, -3, 0}, {2, 0, 0}, "edge ab"},
        {{-3, 2, 0}, {0, 2, 0}, "edge ac"},   {{3, 3, 0}, {2, 2, 0}, "edge bc"},
        {{1, 1, 0}, {1, 1, 0}, "inside"},     {{1, 1, 2}, {1, 1, 0}, "above the face"},
        {{2, 0, 0}, {2, 0, 0}, "on an edge"},
    };
    for (const Case& c : cases) {
        Vec3 q = PaintColors::ClosestPointOnTriangle(c.p, A, B, C);
        EXPECT_NEAR(q.x, c.want.x, 1e-5f) << c.what;
        EXPECT_NEAR(q.y, c.want.y, 1e-5f) << c.what;
        EXPECT_NEAR(q.z, c.want.z, 1e-5f) << c.what;
    }
}

// An L of two unit squares: (0..2, 0..1) and (0..1, 1..2).
Mesh LShape() {
    Mesh m;
    m.vertices = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    m.triangles = {0, 1, 2, 0, 2, 3, 3, 4, 5, 3, 5, 6};
    m.RecalculateBounds();
    return m;
}

TEST(MeshGeometry, InsideTestAndClosestPointOnTheBorder) {
    Mesh m = LShape();
    EXPECT_TRUE(PaintColors::IsPointInsideMeshLocal(m, {1.5f, 0.5f, 0}));
    EXPECT_TRUE(PaintColors::IsPointInsideMeshLocal(m, {0.5f, 1.5f, 0}));
    EXPECT_FALSE(PaintColors::IsPointInsideMeshLocal(m, {1.5f, 1.5f, 0})) << "the notch";

    // The finger far outside: the pen stops on the nearest border point.
    Vec3 q = PaintColors::ClosestPointInsideMeshLocal(m, {5, 0.5f, 0});
    EXPECT_NEAR(q.x, 2, 1e-5f);
    EXPECT_NEAR(q.y, 0.5f, 1e-5f);
    q = PaintColors::ClosestPointInsideMeshLocal(m,
                                                 {1.6f, 1.4f, 0});  // in the notch, nearer the top of the lower square
    EXPECT_NEAR(q.x, 1.6f, 1e-5f);
    EXPECT_NEAR(q.y, 1.0f, 1e-5f);
    q = PaintColors::ClosestPointInsideMeshLocal(m, {3, 2.5f, 0});  // past both outer corners
    EXPECT_NEAR(q.x, 2, 1e-5f);
    EXPECT_NEAR(q.y, 1, 1e-5f);
}

TEST(MeshGeometry, TiesKeepTheEarlierTriangleAndBadContentIsSkipped) {
    // Two triangles touching the target at the same distance; the first one wins.
    Mesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 0, 0}, {2, 0, 0}, {3, 1, 0}};
    m.triangles = {0, 1, 2, 3, 4, 5};
    Vec3 q = PaintColors::ClosestPointInsideMeshLocal(m, {1.5f, 0, 0});
    EXPECT_NEAR(q.x, 1.0f, 1e-5f);

    Mesh empty;
    EXPECT_EQ(PaintColors::ClosestPointInsideMeshLocal(empty, {7, 8, 0}), Vec3(7, 8, 0));
    EXPECT_FALSE(PaintColors::IsPointInsideMeshLocal(empty, {0, 0, 0}));

    Mesh bad = LShape();
    bad.triangles.insert(bad.triangles.begin(), {0, 99, -1});  // out of range: skipped
    bad.triangles.push_back(2);                                // a dangling index: ignored
    EXPECT_TRUE(PaintColors::IsPointInsideMeshLocal(bad, {1.5f, 0.5f, 0}));
    q = PaintColors::ClosestPointInsideMeshLocal(bad, {5, 0.5f, 0});
    EXPECT_NEAR(q.x, 2, 1e-5f);
}

}  // namespace

namespace {

// The coverage as a texel-by-texel test of every texel in each triangle's box would give it.
std::vector<uint8_t> CoverageByEveryTexel(const Mesh& mesh, const UvMap& map, int w, int h) {
    std::vector<uint8_t> mask(size_t(w) * size_t(h), 0);
    for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        Vec2 p[3];
        for (int k = 0; k < 3; ++k) p[k] = UvToTexel(map(mesh.vertices[size_t(mesh.triangles[t + k])].xy()), w, h);
        float area = Cross(p[1] - p[0], p[2] - p[0]);
        if (!(std::fabs(area) > 1e-12f)) continue;
        if (area < 0) std::swap(p[1], p[2]);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Vec2 c{float(x) + 0.5f, float(y) + 0.5f};
                if (Cross(p[1] - p[0], c - p[0]) >= -1e-4f && Cross(p[2] - p[1], c - p[1]) >= -1e-4f &&
                    Cross(p[0] - p[2], c - p[2]) >= -1e-4f)
                    mask[size_t(y) * w + x] = 1;
            }
    }
    return mask;
}

}  // namespace

// Rows are covered by runs found from the edges; they must be the very texels the per-texel test
// covers, for thin slivers, edges along rows and columns, and triangles reaching off the texture.
TEST(MeshGeometry, CoverageRunsAreTheTexelsEachTexelsTestCovers) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.2f, 1.2f);
    Mesh mesh;
    for (int i = 0; i < 60; ++i) {
        Vec3 a{u(rng), u(rng), 0}, b{u(rng), u(rng), 0}, c{u(rng), u(rng), 0};
        if (i % 4 == 1) b.y = a.y;                          // an edge along a row
        if (i % 4 == 2) c.x = a.x;                          // an edge along a column
        if (i % 4 == 3) c = {a.x + 0.001f, b.y + 0.3f, 0};  // a sliver
        int n = int(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), {a, b, c});
        mesh.triangles.insert(mesh.triangles.end(), {n, n + 1, n + 2});
    }
    UvMap map = UvMap::FromBox({0, 0}, {1, 1});
    for (int side : {37, 64}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(RasterizeCoverage(mesh, map, side, side), CoverageByEveryTexel(mesh, map, side, side));
    }
}
