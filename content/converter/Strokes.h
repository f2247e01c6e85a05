#pragma once
// The line layer's strokes on their way to outline segments: lines drawn twice are dropped,
// strokes that meet end to end are joined, and lines too long to trace in one go are cut.
// World units throughout.
#include "content/converter/Geometry.h"

#include <vector>

namespace cb::conv {

struct Stroke {
    std::vector<Pt> pts;
    bool closed = false;
    double width = 0.14;
    double Length() const;
};

// Douglas-Peucker, keeping both ends.
std::vector<Pt> SimplifyPoints(const std::vector<Pt>& pts, double tolerance);

// OpenMoji art often draws a line twice: a copied path, a rectangle's edge repeated by a
// polyline, a path that repeats the start of another. Every stretch of a stroke that runs along
// a longer stroke (within a fraction of the line width, in either direction) is removed, so a
// line is traced once and joining cannot turn it into a loop traced twice. Crossings and joints
// share too short a stretch to count. Strokes keep their order; a stroke with a stretch removed
// from its middle becomes two open strokes.
void DropOverlaps(std::vector<Stroke>& strokes);

// Joins open strokes of the same width that meet end to end (ends closer than `joinDistance`),
// so one traced line does not stop at every joint; a stroke whose ends meet becomes closed.
void JoinStrokes(std::vector<Stroke>& strokes, double joinDistance);

// How many pieces SplitLong cuts a stroke of this length into.
int PieceCount(double length, double maxLength, double pieceLength);

// Cuts a stroke longer than `maxLength` into nearly equal open pieces of about `pieceLength`,
// each starting where the previous one ends (a closed stroke starts and ends at its first
// point). A sharp corner near a cut takes the cut, so pieces end where the drawing turns.
std::vector<Stroke> SplitLong(const Stroke& s, double maxLength, double pieceLength);

}  // namespace cb::conv
