// Each stage of the picture builder on a small draft made by hand.
#include "content/converter/PictureDraft.h"

#include <gtest/gtest.h>

#include <cmath>

namespace cb::conv {
namespace {

const Rgba kBlue{0.57, 0.83, 0.96, 1}, kYellow{0.99, 0.92, 0.17, 1}, kRed{0.9, 0.1, 0.1, 1};

// An axis-aligned rectangle in SVG units (y down), counter-clockwise on screen.
SvgShape Rect(double x, double y, double w, double h, Rgba fill) {
    SvgShape s;
    s.filled = true;
    s.fill = fill;
    s.subpaths.push_back({{{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}}, true});
    s.element = "rect";
    return s;
}

SvgShape Line(std::vector<Pt> pts, double width = 2, bool closed = false) {
    SvgShape s;
    s.stroked = true;
    s.stroke = {0, 0, 0, 1};
    s.strokeWidth = width;
    s.subpaths.push_back({std::move(pts), closed});
    s.element = "path";
    return s;
}

// A draft whose art is 60 × 60 SVG units from (6, 6): 12 SVG units are one world unit.
PictureDraft FittedDraft(const SvgArt& art, PictureKind kind = PictureKind::Main) {
    PictureDraft d;
    d.opt.kind = kind;
    d.opt.palette = {{1, 0, 0, 1}, {0, 0.5, 0, 1}, {0.5, 0, 0.5, 1}};
    std::string err;
    EXPECT_TRUE(Fit(art, d, err)) << err;
    return d;
}

SvgArt Frame(std::vector<SvgShape> color = {}, std::vector<SvgShape> line = {}) {
    SvgArt art;
    art.color.push_back(Rect(6, 6, 60, 60, kBlue));
    for (auto& s : color) art.color.push_back(std::move(s));
    art.line = std::move(line);
    return art;
}

bool ColourAndGroup(const SvgArt& art, PictureDraft& d) {
    std::string err;
    bool ok = Clip(art, d, err) && GroupByColour(d, err) && SplitIslands(d, err);
    EXPECT_TRUE(ok) << err;
    return ok;
}

TEST(PictureStages, FitCentresTheArtAndSetsTheFlagsByKind) {
    SvgArt art = Frame();
    PictureDraft d = FittedDraft(art);
    EXPECT_NEAR(d.map.s, 5.0 / 60, 1e-12);
    Pt c = d.map({36, 36}), corner = d.map({6, 6});
    EXPECT_NEAR(c.x, 0, 1e-12);
    EXPECT_NEAR(c.y, 0, 1e-12);
    EXPECT_NEAR(corner.x, -2.5, 1e-12);
    EXPECT_NEAR(corner.y, 2.5, 1e-12);  // y up

    struct Case {
        PictureKind kind;
        bool eraser, gallery, scales, outline, erasing;
    };
    const Case cases[] = {
        {PictureKind::Main, false, false, false, true, false},
        {PictureKind::Main, true, false, false, true, true},
        {PictureKind::Gallery, true, true, true, false, false},
        {PictureKind::Special, false, true, false, false, false},
    };
    for (const Case& k : cases) {
        PictureDraft e;
        e.opt.kind = k.kind;
        e.opt.eraser = k.eraser;
        std::string err;
        ASSERT_TRUE(Fit(art, e, err));
        const PicCharacter& ch = e.pic.character;
        EXPECT_EQ(ch.GalleryCharacter, k.gallery);
        EXPECT_EQ(ch.canScaleInGallery, k.scales);
        EXPECT_EQ(ch.hasOutlineDrawer, k.outline);
        EXPECT_EQ(ch.isEreaserWork, k.erasing);
    }
    PictureDraft empty;
    std::string err;
    EXPECT_FALSE(Fit(SvgArt{}, empty, err));
    EXPECT_EQ(err, "the art has no shapes");
}

TEST(PictureStages, ClipCutsEachShapeByTheShapesDrawnOverIt) {
    SvgArt art = Frame({Rect(18, 18, 24, 24, kYellow), Rect(30, 30, 24, 24, kRed)});
    PictureDraft d = FittedDraft(art);
    std::string err;
    ASSERT_TRUE(Clip(art, d, err)) << err;
    ASSERT_EQ(d.fills.size(), 3u);
    const double u = 1.0 / 144;                                                  // one SVG unit² in world units²
    EXPECT_NEAR(RegionArea(d.fills[2].visible), 24 * 24 * u, 1e-9);              // on top: whole
    EXPECT_NEAR(RegionArea(d.fills[1].visible), (24 * 24 - 12 * 12) * u, 1e-9);  // the red covers a corner
    EXPECT_NEAR(RegionArea(d.fills[0].visible), (3600 - 2 * 576 + 144) * u, 1e-9);
}

TEST(PictureStages, GroupByColourSortsAreasAndSpots) {
    // Two yellow squares apart are two areas of one colour; a tiny red dot is a spot.
    SvgArt art = Frame({Rect(12, 12, 12, 12, kYellow), Rect(48, 48, 12, 12, kYellow), Rect(40, 14, 2, 2, kRed)});
    PictureDraft d = FittedDraft(art);
    ASSERT_TRUE(ColourAndGroup(art, d));
    ASSERT_EQ(d.groups.size(), 3u);
    EXPECT_NEAR(d.groups[1].area, 2.0, 1e-9);
    ASSERT_EQ(d.areas.size(), 3u);
    EXPECT_EQ(d.areas[0].color, kBlue);  // largest first
    for (size_t i : {1, 2}) {
        EXPECT_EQ(d.areas[i].color, kYellow);
        EXPECT_NEAR(d.areas[i].area, 1.0, 1e-9);
        EXPECT_FALSE(d.areas[i].freeSquare);
    }
    ASSERT_EQ(d.spots.size(), 1u);
    EXPECT_EQ(d.spots[0].color, kRed);

    // With room for two areas the yellow stays one area whose pen roams its rectangle; with room
    // for one the smaller colour becomes a spot.
    struct Case {
        int budget;
        size_t areas, spots;
        bool yellowWhole;
    };
    for (const Case& c : {Case{2, 2, 1, true}, Case{1, 1, 2, false}}) {
        PictureDraft capped = FittedDraft(art);
        capped.opt.maxAreas = c.budget;
        ASSERT_TRUE(ColourAndGroup(art, capped));
        EXPECT_EQ(capped.areas.size(), c.areas);
        EXPECT_EQ(capped.spots.size(), c.spots);
        if (c.yellowWhole) {
            EXPECT_TRUE(capped.areas[1].freeSquare);
            EXPECT_NEAR(capped.areas[1].area, 2.0, 1e-9);
        } else {
            EXPECT_EQ(capped.spots.back().color, kYellow);
        }
    }
}

TEST(PictureStages, SplitIslandsMakesSliversSpotsAndKeepsTouchingPartsTogether) {
    // A yellow square with a sliver of yellow far off, and an L of two yellow rectangles sharing
    // an edge in another colour's picture: the L stays one area.
    SvgArt art = Frame({Rect(12, 12, 12, 12, kYellow), Rect(50, 12, 12, 0.5, kYellow), Rect(30, 40, 20, 6, kRed),
                        Rect(30, 46, 6, 14, kRed)});
    PictureDraft d = FittedDraft(art);
    ASSERT_TRUE(ColourAndGroup(art, d));
    ASSERT_EQ(d.areas.size(), 3u);
    EXPECT_EQ(d.areas[1].color, kRed);
    EXPECT_NEAR(d.areas[1].area, (120 + 84) / 144.0, 1e-9);
    EXPECT_EQ(d.areas[2].color, kYellow);
    EXPECT_NEAR(d.areas[2].area, 1.0, 1e-9);  // without the sliver
    ASSERT_EQ(d.spots.size(), 1u);
    EXPECT_NEAR(d.spots[0].area, 6 / 144.0, 1e-9);

    // Islands of a triangle list: two triangles sharing an edge, one apart.
    std::vector<Pt> v{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {5, 5}, {6, 5}, {5, 6}, {1, 0}};
    std::vector<uint32_t> idx{0, 1, 2, 4, 5, 6, 7, 3, 2};  // the third shares (1,0)-(0,1) by position
    auto parts = Islands(v, idx);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0], (std::vector<size_t>{0, 2}));
    EXPECT_EQ(parts[1], (std::vector<size_t>{1}));
}

TEST(PictureStages, ShapeAreasSetsMeshMiddleThresholdAndFraming) {
    SvgArt art = Frame({Rect(12, 12, 12, 12, kYellow)});
    PictureDraft d = FittedDraft(art);
    ASSERT_TRUE(ColourAndGroup(art, d));
    ShapeAreas(d);
    ASSERT_EQ(d.pic.areas.size(), 2u);
    const PicArea &sky = d.pic.areas[0], &sun = d.pic.areas[1];
    EXPECT_EQ(sky.name, "Area 0");
    EXPECT_NEAR(MeshArea(sun.mesh), 1.0, 1e-3);
    // Well inside the small square (sampled at its triangles); the sky's middle point is off the square it surrounds.
    EXPECT_NEAR(sun.MidPoint.x, -1.5f, 0.25f);
    EXPECT_NEAR(sun.MidPoint.y, 1.5f, 0.25f);
    EXPECT_FALSE(std::fabs(sky.MidPoint.x + 1.5f) < 0.5f && std::fabs(sky.MidPoint.y - 1.5f) < 0.5f);
    EXPECT_FLOAT_EQ(sky.maxRatio, 0.5f);  // over 4.5 units² in the world
    EXPECT_FLOAT_EQ(sun.maxRatio, 0.7f);
    // The whole picture keeps the whole view; the small square zooms in, the view on the picture.
    EXPECT_FLOAT_EQ(sky.orthographicSize, 5.0f);
    EXPECT_FLOAT_EQ(sun.orthographicSize, 3.0f);
    EXPECT_LE(std::fabs(sun.camPos.y), 2.0f + 1e-4f);
    EXPECT_LE(std::fabs(sun.camPos.x), 2.0f * 9 / 16 + 1e-4f);
    EXPECT_TRUE(sun.changeCamera && sun.changeCamPos);
}

TEST(PictureStages, CandidateColoursHoldTheCorrectOneOnceAmongDifferentOnes) {
    SvgArt art = Frame({Rect(12, 12, 24, 24, kYellow)});
    PictureDraft d = FittedDraft(art);
    ASSERT_TRUE(ColourAndGroup(art, d));
    ShapeAreas(d);
    std::string err;
    ASSERT_TRUE(CandidateColours(d, err)) << err;
    for (const PicArea& a : d.pic.areas) {
        ASSERT_EQ(a.colors.size(), 3u);
        int same = 0;
        for (const PicColor& c : a.colors) {
            same += SameColor(c, a.correct);
            if (!SameColor(c, a.correct)) {
                EXPECT_GE(ColorDistance(c, a.correct), 60);
            }
        }
        EXPECT_EQ(same, 1);
    }
    // The same seed picks the same colours; a pool of near-identical colours fails by name.
    PictureDraft again = d;
    ASSERT_TRUE(CandidateColours(again, err));
    EXPECT_EQ(again.pic.areas[1].colors, d.pic.areas[1].colors);
    PictureDraft poor = d;
    poor.opt.palette = {kBlue};
    poor.areas.resize(1);
    poor.pic.areas.resize(1);
    EXPECT_FALSE(CandidateColours(poor, err));
    EXPECT_NE(err.find("Area 0"), std::string::npos) << err;
}

TEST(PictureStages, MergeSpotsRevealsEachWithTheNearestArea) {
    auto triangle = [](double x, double y) {
        return std::pair<std::vector<Pt>, std::vector<uint32_t>>{{{x, y}, {x + 0.1, y}, {x, y + 0.1}}, {0, 1, 2}};
    };
    PictureDraft d;
    d.pic.areas.resize(2);
    for (size_t i = 0; i < 2; ++i) {
        auto [v, idx] = triangle(i == 0 ? -2.0 : 1.0, 0);
        MeshFrom(v, idx, d.pic.areas[i].mesh);
    }
    auto [v, idx] = triangle(1.3, 0.2);
    d.spots.push_back({kRed, {}, 0.005, 0.05, v, idx});
    d.spots.push_back({kRed, {}, 0, 0, {}, {}});  // nothing left to draw
    d.sceneryCount = 2;
    MergeSpots(d);
    ASSERT_EQ(d.pic.scenery.size(), 1u);
    const PicScenery& spot = d.pic.scenery[0];
    EXPECT_EQ(spot.name, "Scenery 2");
    EXPECT_EQ(spot.revealKind, PicRevealKind::Area);
    EXPECT_EQ(spot.revealIndex, 1);
    EXPECT_TRUE(SameColor(spot.color, ToPic(kRed)));
    EXPECT_EQ(d.sceneryCount, 3);
}

TEST(PictureStages, StrokesAndSceneryKeepLongLinesAndDrawTheRestAsScenery) {
    SvgArt art = Frame({}, {Line({{6, 6}, {66, 6}, {66, 66}, {6, 66}}, 2, true), Line({{30, 30}, {33, 30}}),
                            Rect(40, 40, 2, 2, {0, 0, 0, 1})});
    PictureDraft d = FittedDraft(art);
    std::string err;
    ASSERT_TRUE(StrokesAndScenery(art, d, err)) << err;
    ASSERT_EQ(d.traced.size(), 1u);
    EXPECT_TRUE(d.traced[0].closed);
    EXPECT_NEAR(d.traced[0].Length(), 20.0, 1e-9);
    EXPECT_NEAR(d.traced[0].width, 2.0 / 12, 1e-9);
    EXPECT_EQ(d.lineScenery.size(), 2u);  // the black square and the short line, thickened

    // A main picture always has a line to trace, however short.
    SvgArt tiny = Frame({}, {Line({{30, 30}, {33, 30}})});
    PictureDraft t = FittedDraft(tiny);
    ASSERT_TRUE(StrokesAndScenery(tiny, t, err));
    EXPECT_EQ(t.traced.size(), 1u);
    PictureDraft g = FittedDraft(tiny, PictureKind::Gallery);
    ASSERT_TRUE(StrokesAndScenery(tiny, g, err));
    EXPECT_TRUE(g.traced.empty());
}

TEST(PictureStages, TracingOrderGoesToTheNearestLooseEndAndCutsLongLines) {
    PictureDraft d;
    d.opt.kind = PictureKind::Main;
    // The longest line first; the next one starts where it is nearest to the first one's end.
    d.traced = {
        {{{-2.5, -2}, {2.5, -2}}, false, 0.14}, {{{-2, 0}, {2, 0}}, false, 0.14}, {{{0, 2}, {2.1, 0.5}}, false, 0.14}};
    d.lineScenery.push_back({});
    d.lineScenery.back().mesh = {{{-2.4f, -1.9f}, {-2.3f, -1.9f}, {-2.3f, -1.8f}}, {0, 1, 2}};
    TracingOrder(d);
    ASSERT_EQ(d.pic.segments.size(), 3u);
    EXPECT_EQ(d.pic.segments[0].name, "Segment 0");
    EXPECT_FLOAT_EQ(d.pic.segments[0].points.front().x, -2.5f);
    // From (2.5, -2) the nearest end is (2, 0), so the line goes backwards from there.
    EXPECT_FLOAT_EQ(d.pic.segments[1].points.front().x, 2.0f);
    EXPECT_FLOAT_EQ(d.pic.segments[1].points.back().x, -2.0f);
    EXPECT_FLOAT_EQ(d.pic.segments[2].points.front().x, -0.0f);
    EXPECT_FLOAT_EQ(d.pic.segments[2].points.front().y, 2.0f);
    for (const PicSegment& s : d.pic.segments)
        for (size_t i = 1; i < s.points.size(); ++i)
            EXPECT_LE(std::hypot(s.points[i].x - s.points[i - 1].x, s.points[i].y - s.points[i - 1].y), 0.2501);
    ASSERT_EQ(d.pic.scenery.size(), 1u);
    EXPECT_EQ(d.pic.scenery[0].revealKind, PicRevealKind::Segment);
    EXPECT_EQ(d.pic.scenery[0].revealIndex, 0);

    // A line too long to trace in one go becomes pieces that follow on.
    PictureDraft longer;
    longer.traced = {{{{-2.5, -2.5}, {2.5, -2.5}, {2.5, 2.5}, {-2.5, 2.5}}, true, 0.14}};
    TracingOrder(longer);
    ASSERT_EQ(longer.pic.segments.size(), 2u);
    EXPECT_EQ(longer.pic.segments[0].points.back(), longer.pic.segments[1].points.front());
}

TEST(PictureStages, StrayLinesLeaveAFewSegmentEndsOfEraserPictures) {
    PictureDraft d;
    for (int i = 0; i < 5; ++i) {
        PicSegment s;
        s.points = {{float(i) * 0.5f, 0}, {float(i) * 0.5f, 1}};
        s.width = 0.15f;
        d.pic.segments.push_back(s);
    }
    StrayLines(d);
    EXPECT_FALSE(d.pic.ereaser.present);  // not an eraser picture
    d.pic.character.isEreaserWork = true;
    StrayLines(d);
    EXPECT_TRUE(d.pic.ereaser.present);
    EXPECT_EQ(d.pic.ereaser.sprite, "Sprites/Eraser");
    std::vector<int> with;
    for (size_t i = 0; i < d.pic.segments.size(); ++i)
        if (d.pic.segments[i].hasStray) with.push_back(int(i));
    EXPECT_EQ(with, (std::vector<int>{1, 2, 4}));
    const PicSegment& s = d.pic.segments[2];
    EXPECT_EQ(s.stray.points.front(), s.points.back());
    EXPECT_EQ(s.stray.points.size(), 11u);
    EXPECT_FLOAT_EQ(s.stray.width, 0.15f);
    EXPECT_EQ(s.stray.penEnd.x, s.stray.points.back().x);
}

TEST(PictureStages, RealisticObjectsCoverTheArtOfSpecialPictures) {
    SvgArt art = Frame();
    art.viewX = 0, art.viewY = 0, art.viewW = 72, art.viewH = 72;
    PictureDraft d = FittedDraft(art, PictureKind::Special);
    d.opt.specialNumber = 3;
    d.pic.areas.resize(2);
    d.pic.areas[0].refArea = 20, d.pic.areas[1].refArea = 4;
    RealisticObjects(art, d);
    const PicRealistic& r = d.pic.realistic;
    EXPECT_TRUE(r.present && d.pic.ereaser.present);
    EXPECT_EQ(d.pic.ereaser.sprite, "");
    EXPECT_EQ(r.coloredSprite, "Realistic/3");
    EXPECT_FLOAT_EQ(r.coloredSize.x, 6.0f);  // the 72-unit view box around the 60-unit art
    EXPECT_FLOAT_EQ(r.coloredCenter.x, 0.0f);
    EXPECT_EQ(r.count, 80);  // 24 units² / 0.3, at most 80

    PictureDraft main = FittedDraft(art);
    RealisticObjects(art, main);
    EXPECT_FALSE(main.pic.realistic.present);
}

}  // namespace
}  // namespace cb::conv

namespace cb::conv {
namespace {

TEST(PictureStages, ScaleToWorldShrinksEveryLengthAndThresholdsFollowTheReach) {
    PictureDraft d;
    d.opt.worldScale = 0.5;
    d.pic.character.comOrtho = 5;
    PicArea a;
    a.mesh = {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {0, 1, 2, 0, 2, 3}};
    a.MidPoint = {1, 1};
    a.refArea = 4;
    a.orthographicSize = 3;
    a.camPos = {1, 1, -1};
    a.maxRatio = 0.7f;
    d.pic.areas.push_back(a);
    PicSegment s;
    s.points = {{0, 0}, {2, 2}};
    s.width = 0.16f;
    d.pic.segments.push_back(s);
    d.pic.scenery.push_back({"Scenery 0", {}, PicRevealKind::Start, -1, {{{0, 0}, {1e-4f, 0}, {0, 1e-4f}}, {0, 1, 2}}});
    d.pic.scenery.push_back({"Scenery 1", {}, PicRevealKind::Start, -1, {{{0, 0}, {1, 0}, {0, 1}}, {0, 1, 2}}});
    ScaleToWorld(d);
    const PicArea& w = d.pic.areas[0];
    EXPECT_EQ(w.mesh.vertices[2], (PicVec2{1, 1}));
    EXPECT_EQ(w.MidPoint, (PicVec2{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(w.refArea, 1);
    EXPECT_FLOAT_EQ(w.orthographicSize, 1.5f);
    EXPECT_EQ(w.camPos, (PicVec3{0.5f, 0.5f, -1}));  // z orders drawing: kept
    EXPECT_FLOAT_EQ(d.pic.character.comOrtho, 2.5f);
    EXPECT_FLOAT_EQ(d.pic.segments[0].width, 0.08f);
    EXPECT_EQ(d.pic.segments[0].points[1], (PicVec2{1, 1}));
    // The sliver the rounding flattens goes; the other piece takes its name.
    ASSERT_EQ(d.pic.scenery.size(), 1u);
    EXPECT_EQ(d.pic.scenery[0].name, "Scenery 0");

    // A pen reaches the whole square: the threshold stays. An area half out of reach asks for
    // no more than the reach less the margin; one a pen hardly reaches gets the run of its box.
    ReachThresholds(d);
    EXPECT_FLOAT_EQ(d.pic.areas[0].maxRatio, 0.7f);
    PicArea apart = w;
    apart.mesh = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {3, 0}, {4, 0}, {4, 1}, {3, 1}},
                  {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}};
    apart.MidPoint = {0.5f, 0.5f};
    PicArea tiny = apart;
    tiny.mesh.vertices[1] = {0.3f, 0}, tiny.mesh.vertices[2] = {0.3f, 1};
    tiny.MidPoint = {0.15f, 0.5f};
    d.pic.areas = {apart, tiny};
    ReachThresholds(d);
    EXPECT_FLOAT_EQ(d.pic.areas[0].maxRatio, 0.4f);
    EXPECT_FALSE(d.pic.areas[0].makeFreeSquare);
    EXPECT_TRUE(d.pic.areas[1].makeFreeSquare);
}

TEST(PictureStages, TheShippedScaleMakesAPictureThreeUnitsAcross) {
    SvgArt art;
    art.color.push_back(Rect(6, 6, 60, 60, kBlue));
    art.color.push_back(Rect(20, 20, 10, 10, kYellow));
    art.line.push_back(Line({{6, 6}, {66, 6}, {66, 66}, {6, 66}}, 2, true));
    BuildOptions opt;
    opt.palette = {{1, 0, 0, 1}, {0, 0.5, 0, 1}, {0.5, 0, 0.5, 1}};
    PictureTemplate pic;
    BuildStats st;
    std::string err;
    ASSERT_TRUE(BuildPicture(art, opt, pic, st, err)) << err;
    EXPECT_NEAR(st.worldPerSvg, 3.0 / 60, 1e-12);
    EXPECT_FLOAT_EQ(pic.character.comOrtho, 3.0f);
    EXPECT_NEAR(pic.areas[0].refArea, 9.0 - 0.25, 1e-3);
    ASSERT_FALSE(pic.segments.empty());
    EXPECT_FLOAT_EQ(pic.segments[0].points[0].x, -1.5f);
}

}  // namespace
}  // namespace cb::conv
