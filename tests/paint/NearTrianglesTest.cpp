/*
 * Compares the per-cell triangle lists of NearTriangles with the PaintColors functions that search
 * the whole mesh, which serve as the reference. Build sorts the triangles into grid cells for a
 * given reach, and Inside and Closest then answer from one cell's list. A second test covers the
 * input for which Build returns false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/render/Mesh.h"
#include "game/paint/NearTriangles.h"
#include "game/paint/PaintColors.h"

using namespace cb;

namespace {

// Random triangles, slivers among them, plus a bad one: what a grid cell learns from its short
// list must be what the whole mesh tells it, inside or not, and the closest point wherever that
// point lies within reach of the cell's centre.
TEST(NearTriangles, AGridCellAnswersAsTheWholeMeshDoes) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.0f, 3.0f), d(-0.4f, 0.4f);
    Mesh mesh;
    for (int i = 0; i < 80; ++i) {
        Vec3 a{u(rng), u(rng), 0.5f};
        Vec3 b = a + Vec3{d(rng), d(rng), 0}, c = a + Vec3{d(rng), d(rng), 0};
        if (i % 5 == 0) c = a + (b - a) * 3.0f + Vec3{0, 0.01f, 0};  // a long sliver
        int n = int(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), {a, b, c});
        mesh.triangles.insert(mesh.triangles.end(), {n, n + 1, n + 2});
    }
    mesh.triangles.insert(mesh.triangles.end(), {0, 999, 1});  // out of range: skipped by both
    mesh.RecalculateBounds();

    // Reach is half a cell's diagonal, about 0.043, so no spot in a cell is farther than that from
    // its centre.
    const float cx = 0.07f, cy = 0.05f, reach = 0.5f * std::sqrt(cx * cx + cy * cy);
    const Vec3 lo = mesh.bounds.min();
    const int cols = int((mesh.bounds.max().x - lo.x) / cx) + 1, rows = int((mesh.bounds.max().y - lo.y) / cy) + 1;
    NearTriangles near;
    ASSERT_TRUE(near.Build(mesh, lo, cx, cy, cols, rows, reach));
    int inside = 0, close = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const int cell = r * cols + c;
            const Vec3 p{lo.x + cx * (float(c) + 0.5f), lo.y + cy * (float(r) + 0.5f), 0};
            const bool whole = PaintColors::IsPointInsideMeshLocal(mesh, p);
            ASSERT_EQ(near.Inside(mesh, cell, p), whole) << "cell " << c << "," << r;
            inside += whole;
            const Vec3 want = PaintColors::ClosestPointInsideMeshLocal(mesh, p);
            const std::optional<Vec3> got = near.Closest(mesh, cell, p);
            // Distance is taken in x and y alone: the mesh lies at z = 0.5 and p at 0, a gap that
            // would by itself exceed the reach.
            const float dx = want.x - p.x, dy = want.y - p.y;
            if (std::sqrt(dx * dx + dy * dy) <= reach) {
                ASSERT_TRUE(got) << "cell " << c << "," << r;
                EXPECT_EQ(*got, want) << "cell " << c << "," << r;
                ++close;
            } else if (got) {
                // Beyond the reach a short list may give no point or a different one, but it must
                // not claim a point within reach.
                EXPECT_GT(std::hypot(got->x - p.x, got->y - p.y), reach) << "cell " << c << "," << r;
            }
        }
    EXPECT_GT(inside, 100);
    // An inside centre is its own closest point, so a larger count proves that centres just
    // outside the border were compared too.
    EXPECT_GT(close, inside);
}

TEST(NearTriangles, LeavesToTheWholeMeshWhatItCannotSplit) {
    Mesh flat;
    flat.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    flat.triangles = {0, 1, 2};
    NearTriangles near;
    EXPECT_TRUE(near.Build(flat, {0, 0, 0}, 0.1f, 0.1f, 10, 10, 0.07f));

    Mesh tilted = flat;
    tilted.vertices[2].z = 1;
    Mesh nan = flat;
    // Comparisons with NaN are false, so a plain range test could let this vertex through.
    nan.vertices[1].x = std::nanf("");
    Mesh bad = flat;
    bad.triangles = {0, 1, 7};
    struct Case {
        const Mesh& mesh;
        float cx;
        int cols;
        const char* what;
    } cases[] = {
        {tilted, 0.1f, 10, "a mesh that does not lie flat"},
        {nan, 0.1f, 10, "a vertex that is no number"},
        {bad, 0.1f, 10, "no usable triangle"},
        {flat, 0.0f, 10, "no cell size"},
        {flat, 0.1f, 0, "no cells"},
        {flat, 0.0005f, 2100, "lists too long for memory"},
    };
    // The same object has already built a grid for the flat mesh, so a refusal must not depend on
    // a fresh one. The last case asks for 2100 * 2100 = 4.41 million cells.
    for (const Case& c : cases)
        EXPECT_FALSE(near.Build(c.mesh, {0, 0, 0}, c.cx, c.cx, c.cols, c.cols, 0.07f)) << c.what;
}

}  // namespace
