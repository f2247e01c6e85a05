#include "scenes/PictureInstantiator.h"

#include <algorithm>
#include <cmath>

#include "content/format/PictureIO.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/render/LineMesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineLine.h"
#include "game/flow/Character.h"
#include "game/flow/OtherObjects.h"
#include "game/flow/VisibilityChecker.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/ColourSpot.h"
#include "game/paint/PaintArea.h"
#include "game/paint/PaintAreaPreparer.h"
#include "game/paint/PaintColors.h"
#include "game/vocab/Names.h"
#include "scenes/GameplayScreen.h"
#include "scenes/PrefabLoaders.h"
#include "scenes/RealisticBuilder.h"

namespace cb {
namespace {

Vec3 V3(PicVec3 v) { return {v.x, v.y, v.z}; }
Vec3 V3(PicVec2 v) { return {v.x, v.y, 0}; }
Color C(PicColor c) { return {c.r, c.g, c.b, c.a}; }

// Areas below the lines, the lines below the scenery.
constexpr int kAreaOrder = 0;
constexpr int kLineOrder = 10;
constexpr int kSceneryOrder = 20;
// Spots of colour that belong to an area's fill lie over the areas but under the lines.
constexpr int kColourSpotOrder = 5;

// The flat mesh with uv over its bounding rectangle (where its paint texture lies).
std::shared_ptr<Mesh> MakeMesh(const PicMesh& m, const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    mesh->vertices.reserve(m.vertices.size());
    for (const PicVec2& v : m.vertices) mesh->vertices.push_back({v.x, v.y, 0});
    mesh->triangles.assign(m.indices.begin(), m.indices.end());
    mesh->RecalculateBounds();
    Vec3 lo = mesh->bounds.min(), size = mesh->bounds.size();
    mesh->uv.reserve(m.vertices.size());
    for (const Vec3& v : mesh->vertices)
        mesh->uv.push_back({size.x > 0 ? (v.x - lo.x) / size.x : 0, size.y > 0 ? (v.y - lo.y) / size.y : 0});
    return mesh;
}

MeshRenderer* AddMesh(GameObject* g, const PicMesh& m, Color color, int order) {
    auto* r = g->AddComponent<MeshRenderer>();
    r->mesh = MakeMesh(m, g->name);
    r->color = color;
    r->sortingOrder = order;
    return r;
}

// A line along a spline on `g`; `revealed` is the share shown from the start.
LineMesh* AddLine(GameObject* g, const Spline& spline, float width, Color color, float revealed) {
    auto* line = g->AddComponent<LineMesh>();
    SetLineFromSpline(*line, spline);
    line->width = width;
    line->color = color;
    line->clipFrom = 0;
    line->clipTo = revealed;
    line->sortingOrder = kLineOrder;
    return line;
}

// The dotted guide of a segment: small discs along its spline, so the player sees where the
// line will go before tracing it. One mesh for the whole segment.
void AddGuideDots(GameObject* dots, const Spline& spline, float lineWidth) {
    const float spacing = std::max(0.16f, lineWidth * 1.4f);
    const float radius = std::max(0.025f, lineWidth * 0.22f);
    const int sides = 8;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = dots->name;
    Mat4 toLocal = dots->WorldToLocal();
    float length = spline.Length();
    int count = std::max(2, int(length / spacing) + 1);
    for (int i = 0; i < count; ++i) {
        Vec3 c = toLocal.MultiplyPoint(spline.EvaluatePosition(double(i) / (count - 1)));
        int centre = int(mesh->vertices.size());
        mesh->vertices.push_back(c);
        for (int k = 0; k < sides; ++k) {
            float a = 6.2831853f * k / sides;
            mesh->vertices.push_back({c.x + radius * std::cos(a), c.y + radius * std::sin(a), c.z});
        }
        for (int k = 0; k < sides; ++k)
            mesh->triangles.insert(mesh->triangles.end(), {centre, centre + 1 + k, centre + 1 + (k + 1) % sides});
    }
    mesh->RecalculateBounds();
    auto* r = dots->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->color = {0.55f, 0.55f, 0.6f, 0.8f};
    r->sortingOrder = kLineOrder - 1;  // under the line that covers it
}

std::vector<Vec3> Points(const std::vector<PicVec2>& pts) {
    std::vector<Vec3> out;
    out.reserve(pts.size());
    for (const PicVec2& p : pts) out.push_back({p.x, p.y, 0});
    return out;
}

GameObject* Child(World& w, GameObject* parent, const std::string& name, Vec3 pos = {}) {
    GameObject* g = w.CreateObject(name, parent);
    g->localPosition = pos;
    return g;
}

PaintColors* BuildPainter(World& w, GameObject* root, const PictureTemplate& pic) {
    GameObject* obj = Child(w, root, "PaintColors");
    obj->SetActive(false);  // painting starts by activating it
    auto* painter = obj->AddComponent<PaintColors>();
    const PicPainter& p = pic.painter;
    painter->orthographicSize = p.orthographicSize;
    painter->camPos = V3(p.camPos);
    painter->changeCamera = p.changeCamera;
    painter->changeCamPos = p.changeCamPos;
    painter->ChangeForTab = p.ChangeForTab;
    painter->offset = p.offset;
    painter->changeRawPosition = p.changeRawPosition;
    painter->rawScale = p.rawScale;
    painter->targetRawPosition = V3(p.targetRawPosition);

    for (const PicArea& a : pic.areas) {
        GameObject* ao = Child(w, obj, a.name.empty() ? "Area" : a.name);
        auto* area = ao->AddComponent<PaintArea>();
        area->colors.reserve(a.colors.size());
        for (const PicColor& c : a.colors) area->colors.push_back(C(c));
        area->maxRatio = a.maxRatio;
        area->minSize = a.minSize;
        area->changeCamera = a.changeCamera;
        area->orthographicSize = a.orthographicSize;
        area->changeCamPos = a.changeCamPos;
        area->camPos = V3(a.camPos);
        area->makeFreeSquare = a.makeFreeSquare;
        area->CameraOffSet = a.CameraOffSet;
        // Unpainted paper until the colouring lays its texture over it.
        AddMesh(ao, a.mesh, Color::White(), kAreaOrder);
        area->MidPoint = Child(w, ao, "MidPoint", V3(a.MidPoint));
        GameObject* hint = Child(w, ao, "Indication");
        hint->SetActive(false);
        area->Indication = hint;
        AddAreaPainting(ao, hint, kAreaOrder + 1);
        painter->PaintAreas.emplace_back(area);
        painter->correctColors.push_back(C(a.correct));
    }
    return painter;
}

void BuildStray(World& w, GameObject* segment, const PicSegment& s) {
    const PicStray& st = s.stray;
    GameObject* extra = Child(w, segment, "ExtraLine");
    GameObject* line = Child(w, extra, "Line");
    LineMesh* mesh = nullptr;
    if (st.points.size() >= 2) {
        auto* spline = line->AddComponent<Spline>(Points(st.points), false);
        mesh = AddLine(line, *spline, st.width, C(st.color), 0);
    }
    Child(w, extra, "Target", V3(st.target));
    Child(w, extra, "PenEnd", V3(st.penEnd));
    // Drawn out along its points as the pen runs past the segment's end; erased back from as far
    // as it got. The tracing enables the animator when the pen reaches the end.
    auto* anim = extra->AddComponent<Animator>();
    Ref<LineMesh> ref(mesh);
    anim->AddState("DrawExtraLine", 1.f, false, [ref](float t) {
        if (ref) ref->clipTo = t;
    });
    anim->AddState("EraseExtraLine", 1.f, false, [ref](float t) {
        if (ref) ref->clipTo = 1 - t;
    });
    anim->AddTransition("DrawExtraLine", "EraseExtraLine", "Erease");
    anim->SetEnabled(false);
}

std::vector<OutlinePath*> BuildOutline(World& w, GameObject* root, const PictureTemplate& pic, Character* ch) {
    std::vector<OutlinePath*> paths;
    if (!pic.character.hasOutlineDrawer) {
        // Line art shown in full from the start; nothing is traced.
        GameObject* lines = Child(w, root, "Lines");
        for (const PicSegment& s : pic.segments) {
            GameObject* so = Child(w, lines, s.name.empty() ? "Segment" : s.name);
            auto* spline = so->AddComponent<Spline>(Points(s.points), s.closed);
            AddLine(so, *spline, s.width, C(s.color), 1);
        }
        return paths;
    }
    GameObject* obj = Child(w, root, "Outline");
    obj->SetActive(false);  // the outline phase starts by activating it
    auto* drawer = obj->AddComponent<DrawOutline>();
    for (const PicSegment& s : pic.segments) {
        GameObject* so = Child(w, obj, s.name.empty() ? "Segment" : s.name);
        so->SetActive(false);  // activated one by one as they are traced
        auto* spline = so->AddComponent<Spline>(Points(s.points), s.closed);
        auto* path = so->AddComponent<OutlinePath>();
        path->sComputer = spline;
        path->splineMesh = AddLine(so, *spline, s.width, C(s.color), 0);  // revealed as it is traced
        path->orthographicSize = s.orthographicSize;
        path->preOrthographicSize = s.preOrthographicSize;
        path->camPos = V3(s.camPos);
        path->preCamPos = V3(s.preCamPos);
        path->changeCamera = s.changeCamera;
        path->changeCamPos = s.changeCamPos;
        GameObject* dots = Child(w, so, "Dots");
        AddGuideDots(dots, *spline, s.width);
        dots->SetActive(false);
        path->Dots = dots;
        if (pic.character.isEreaserWork && s.hasStray) BuildStray(w, so, s);
        drawer->Outlines.emplace_back(path);
        paths.push_back(path);
    }
    ch->outlines = drawer;
    return paths;
}

void BuildScenery(World& w, GameObject* root, const PictureTemplate& pic, const std::vector<OutlinePath*>& paths,
                  PaintColors* painter) {
    for (const PicScenery& s : pic.scenery) {
        GameObject* obj = Child(w, root, s.name.empty() ? "Scenery" : s.name);
        const bool colourSpot = s.revealKind == PicRevealKind::Area;
        MeshRenderer* mesh = AddMesh(obj, s.mesh, C(s.color), colourSpot ? kColourSpotOrder : kSceneryOrder);
        // Pieces shown from the start are part of the line art: they neither fade nor join the
        // groups that undo hides again.
        if (s.revealKind == PicRevealKind::Start) continue;
        mesh->color.a = 0;  // fades in when shown
        obj->AddComponent<OtherObjects>()->objectMesh = mesh;
        obj->SetActive(false);
        Ref<GameObject> piece(obj);
        auto show = [piece] {
            if (piece) piece->SetActive(true);
        };
        int k = s.revealIndex;
        if (s.revealKind == PicRevealKind::Segment && k >= 0 && k < int(paths.size())) {
            paths[k]->onComplete.push_back(show);
        } else if (s.revealKind == PicRevealKind::Area && k >= 0 && k < int(painter->PaintAreas.size())) {
            // The area painter also fires this when painting opens the first area: the spot waits
            // until its area shows its colour.
            auto* spot = obj->AddComponent<ColourSpot>();
            spot->area = painter->PaintAreas[k];
            Ref<ColourSpot> ref(spot);
            painter->PaintAreas[k]->onComplete.push_back([ref] {
                if (ref) ref->RevealIfAreaColoured();
            });
        } else {
            // A piece nothing would ever reveal is better shown than lost.
            Log::Warning("Picture '" + pic.name + "': scenery '" + s.name + "' has no segment or area " +
                         std::to_string(k) + " to reveal it; shown from the start");
            obj->SetActive(true);
        }
    }
}

}  // namespace

GameObject* BuildPicture(World& w, const PictureTemplate& pic, GameObject* parent) {
    World::BuildScope scope(w);
    GameObject* root = w.CreateObject(pic.name.empty() ? "Picture" : pic.name, parent);
    auto* ch = root->AddComponent<Character>();
    const PicCharacter& c = pic.character;
    ch->canScaleInGallery = c.canScaleInGallery;
    ch->GalleryCharacter = c.GalleryCharacter;
    ch->changeCamera = c.changeCamera;
    ch->comOrtho = c.comOrtho;
    ch->comPos = V3(c.comPos);
    ch->isEreaserWork = c.isEreaserWork;

    PaintColors* painter = BuildPainter(w, root, pic);
    ch->paintAreas = painter;
    root->AddComponent<PaintAreaPreparer>()->painter = painter;
    std::vector<OutlinePath*> paths = BuildOutline(w, root, pic, ch);

    GameObject* marker = Child(w, root, "Marker", V3(c.visibilityMarker));
    // Nothing to see: the renderer only gives the marker a place the cameras can see or not.
    marker->AddComponent<SpriteRenderer>()->color = Color::Clear();
    ch->_visibilityCheckers = marker->AddComponent<VisibilityChecker>();

    BuildScenery(w, root, pic, paths, painter);

    if (pic.ereaser.present || pic.realistic.present) {
        GameObject* eraser = Child(w, root, "Ereaser", V3(pic.ereaser.position));
        eraser->SetActive(false);
        ch->Ereaser = eraser;
        if (pic.realistic.present) BuildRealistic(w, eraser, pic.realistic);
        // The eraser of eraser pictures, sized to its height in world units; drawn over the lines.
        const std::string& path = pic.ereaser.sprite;
        if (!path.empty() && ImageCodec::Installed() && !Resources::FindFile(path, {".png"}).empty()) {
            if (auto sprite = Resources::Load<Sprite>(path)) {
                GameObject* look = Child(w, eraser, "EreaserSprite");
                auto* r = look->AddComponent<SpriteRenderer>();
                r->sprite = sprite;
                r->sortingOrder = kSceneryOrder + 5;
                float h = sprite->worldSize().y;
                if (h > 0) look->localScale = {pic.ereaser.size / h, pic.ereaser.size / h, 1};
            }
        }
    }
    return root;
}

std::shared_ptr<Prefab> LoadPicturePrefab(const std::string& resourcePath) {
    std::string file = Resources::FindFile(resourcePath, {".pic"});
    if (file.empty()) return nullptr;
    auto pic = std::make_shared<PictureTemplate>();
    PictureError error;
    if (!ReadPictureFile(file, *pic, error)) {
        Log::Error("Picture template '" + resourcePath + "' is unreadable: " + error.ToString());
        return nullptr;
    }
    auto prefab = std::make_shared<Prefab>();
    prefab->path = resourcePath;
    prefab->build = [pic](World& w, GameObject* parent) { return BuildPicture(w, *pic, parent); };
    return prefab;
}

void RegisterPictureLoader() { PrefabLoaders::Add(names::kPictureTemplates, LoadPicturePrefab); }

}  // namespace cb
