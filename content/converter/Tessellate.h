#pragma once
// Polygon work on the GLU tessellator: clean outlines under a fill rule, unions, differences
// and triangle meshes. Contours are rings of points (world units, y up); after Boundary() outer
// rings run counter-clockwise and holes clockwise.
#include "content/converter/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cb::conv {

using Ring = std::vector<Pt>;
using Region = std::vector<Ring>;

enum class Winding { NonZero, EvenOdd, Positive };

bool Boundary(const Region& in, Winding rule, Region& out, std::string& error);
bool Union(const Region& a, const Region& b, Region& out, std::string& error);       // both clean
bool Difference(const Region& a, const Region& b, Region& out, std::string& error);  // both clean
bool Triangulate(const Region& in, Winding rule, std::vector<Pt>& vertices, std::vector<uint32_t>& indices,
                 std::string& error);

double RegionArea(const Region& clean);  // sum of signed ring areas
double TriangleArea(Pt a, Pt b, Pt c);   // signed, counter-clockwise positive

}  // namespace cb::conv
