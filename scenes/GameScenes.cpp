#include "scenes/GameScenes.h"
#include "scenes/UiBlocks.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/paint/PaintSphere.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/CameraController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/ObjectGroupingManager.h"
#include "game/fx/SpriteFadeAndScale.h"
#include "game/input/SwipePad.h"
#include "game/paint/ArtAhead.h"
#include "game/paint/CalculatorHit.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/pens/PenNib.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "scenes/CompletionUi.h"
#include "scenes/GalleryPanel.h"
#include "scenes/GameplayScreen.h"
#include "scenes/ParticleLoader.h"
#include "scenes/PenPanel.h"
#include "scenes/PictureInstantiator.h"
#include "scenes/PlayHud.h"
#include "scenes/SettingsPanel.h"
#include "scenes/SpecialOfferPanel.h"
#include "scenes/SplashScene.h"

namespace cb {
namespace {

constexpr int kPens = 6;
// The cameras start wider than the picture and the start-up zoom closes in until the picture's
// marker (just above it) leaves the view, at about size 3 (a picture is 3 units across) within
// the zoom's two seconds.
constexpr float kStartZoom = 6.5f;
constexpr float kZoomSpeed = 1.75f;
// World units a second along an outline segment (the fast pen-speed switch sets its own).
constexpr float kPenFollowSpeed = 2.0f;

// ---------------------------------------------------------------- world objects

struct Cameras {
    Camera* main;
    Camera* pen;
    Camera* particle;
};

Cameras BuildCameras(World& w) {
    auto make = [&](const std::string& name, float depth, uint32_t mask, CameraClearFlags clear) {
        GameObject* g = w.CreateObject(name);
        g->localPosition = {0, 0, -1};
        auto* cam = g->AddComponent<Camera>();
        cam->orthographicSize = kStartZoom;
        cam->depth = depth;
        cam->cullingMask = mask;
        cam->clearFlags = clear;
        cam->backgroundColor = kUiPaper;
        return cam;
    };
    const uint32_t pen = 1u << kPenLayer, burst = 1u << kParticleLayer;
    return {make("Main Camera", 0, ~(pen | burst), CameraClearFlags::SolidColor),
            make("Pen Camera", 1, pen, CameraClearFlags::Depth),
            make("Particle Camera", 2, burst, CameraClearFlags::Depth)};
}

// The pen: inactive until a picture is placed. The body (one sprite per pen) tilts about a
// pivot and slides to HidePos when the palette needs the room; the two sound objects sound
// while active.
PenControl* BuildPen(World& w) {
    GameObject* g = w.CreateObject("Pen");
    g->layer = kPenLayer;
    g->SetActive(false);
    auto* pen = g->AddComponent<PenControl>();
    // Carries the pen along the current outline segment; the tracing switches it on and off.
    auto* follower = g->AddComponent<SplineFollower>();
    follower->follow = false;
    follower->followSpeed = kPenFollowSpeed;
    auto* anim = g->AddComponent<PenAnimation>();
    anim->splineFollower = follower;
    pen->Animations = anim;

    GameObject* pivot = w.CreateObject("RotationPivot", g);
    GameObject* body = w.CreateObject("Body", pivot);
    GameObject* hide = w.CreateObject("HidePos", g);
    // Out of view wherever the pen was: further down than the screen is high (the pen's scale
    // follows the camera's size), so it never waits over a button.
    hide->localPosition = {2, -10, 0};
    pivot->layer = body->layer = hide->layer = kPenLayer;
    anim->RotationPivot = pivot;
    anim->Translation = body;
    anim->HidePos = hide;
    // Lifted, the body stands up and to the right of its nib; a press lowers it onto the paper
    // over a second, and specks of ink fly from the nib while it is down.
    anim->LocalOffset = {0.1f, 0.2f, 0};
    anim->BlackParticle = PlaceLoopingBurst(w, g, names::kInkSpecks, "BlackParticle", 49);
    // Each sprite pivots at its nib, so the nib is where the pen object lays ink and paint.
    pen->nibs = PenNib::LoadTips(kPens);
    for (int i = 0; i < kPens; ++i) {
        GameObject* sprite = w.CreateObject("Pen " + std::to_string(i), body);
        sprite->layer = kPenLayer;
        auto* r = sprite->AddComponent<SpriteRenderer>();
        r->sprite = PenNib::PivotAtTip(LoadUiSprite(names::PenSprite(i)), pen->nibs[size_t(i)]);
        r->sortingOrder = 50;
        sprite->SetActive(false);
        pen->Pens.emplace_back(sprite);
    }
    // The pen's own sounds play while their objects are active.
    auto sfx = [&](const std::string& name, const std::string& clip) {
        GameObject* s = w.CreateObject(name, g);
        auto* src = s->AddComponent<AudioSource>();
        src->loop = true;
        if (!Resources::FindFile(clip, {".wav"}).empty()) src->clip = Resources::Load<AudioClip>(clip);
        s->SetActive(false);
        return s;
    };
    pen->LineSfx = sfx("LineSfx", names::Sound("LineDraw"));
    pen->ColorSfx = sfx("ColorSfx", names::Sound("Painting"));
    // The brush: the colouring tints it with the picked colour and paints through it.
    auto* sphere = g->AddComponent<PaintSphere>();
    sphere->radius = 0.06f;
    sphere->hardness = 0.6f;
    pen->PaintSphere = sphere;
    // The stroke generator lays paint where the pen object is (its tip).
    pen->SmoothPaint = w.CreateObject("SmoothPaint", g)->AddComponent<CalculatorHit>();
    return pen;
}

SpriteFadeAndScale* BuildMarker(World& w, GameObject* parent, const std::string& name, const std::string& sprite) {
    GameObject* g = w.CreateObject(name, parent);
    g->layer = kPenLayer;
    auto* r = g->AddComponent<SpriteRenderer>();
    r->sprite = LoadUiSprite(sprite);
    r->sortingOrder = 10;
    auto* fade = g->AddComponent<SpriteFadeAndScale>();
    fade->Renderer = r;
    fade->duration = 0.35f;
    fade->defaultScale = {0.45f, 0.45f, 1};  // the sprites are drawn large; markers sit on a thin line
    g->SetActive(false);
    return fade;
}

// What both play scenes share: cameras, pen, markers, the canvas with its settings and
// special-level panels, and the level manager wired to all of it.
struct PlayScene {
    LevelManager* lm;
    GameObject* canvas;
};

PlayScene BuildPlayScene(World& w, bool galleryScene) {
    Cameras cams = BuildCameras(w);
    PenControl* pen = BuildPen(w);
    GameObject* markers = w.CreateObject("Markers");
    SpriteFadeAndScale* cross = BuildMarker(w, markers, "Cross", names::SpriteArt("Cross"));
    SpriteFadeAndScale* circle = BuildMarker(w, markers, "Circle", names::SpriteArt("Circle"));
    GameObject* endParticles = w.CreateObject("EndParticals");
    endParticles->layer = kParticleLayer;
    endParticles->SetActive(false);

    GameObject* lmObj = w.CreateObject("LevelManager");
    auto* lm = lmObj->AddComponent<LevelManager>();
    // Scenery shown together is hidden together by undo.
    w.CreateObject("ObjectGroupingManager")->AddComponent<ObjectGroupingManager>();
    auto* zoom = w.CreateObject("CameraController")->AddComponent<CameraController>();
    zoom->cameras = {cams.main, cams.pen, cams.particle};
    zoom->_zoomValue = kStartZoom;
    zoom->speed = kZoomSpeed;

    GameObject* canvas = w.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // The touch surface under every other control: a press anywhere else on the screen lowers
    // the pen. Transparent, but it takes the pointer.
    GameObject* pad = w.CreateObject("SwipePad", canvas);
    pad->AddComponent<RectTransform>()->Stretch();
    pad->AddComponent<Image>()->color = {1, 1, 1, 0};
    pad->AddComponent<SwipePad>()->inputCamera = cams.main;

    GameObject* settings = BuildSettingsPanel(w, canvas, lm);

    BuildSpecialOfferPanel(w, canvas, lm, galleryScene);
    lm->PenController = pen;
    // The pen's drawing and painting loops follow the sound-effects switch like every other effect.
    for (GameObject* sfx : {pen->LineSfx.get(), pen->ColorSfx.get()})
        if (auto* src = sfx ? sfx->GetComponent<AudioSource>() : nullptr) lm->otherSource.emplace_back(src);
    lm->Cross = cross;
    lm->Circle = circle;
    lm->EndParticals = endParticles;
    lm->settingPanel = settings;
    lm->mainCamera = cams.main;
    lm->penCamera = cams.pen;
    lm->particleCamera = cams.particle;
    UIManager* screen = BuildGameplayScreen(w, canvas);
    // Undo waits for the start-up zoom: the zoom switches the button on once it is over.
    if (screen && screen->UndoBtn) {
        screen->UndoBtn->SetEnabled(false);
        zoom->undo = screen->UndoBtn->gameObject();
    }
    return {lm, canvas};
}

// The palette opens when the colouring starts: its art is decoded while the outline is traced.
void DecodePaletteAhead() {
    for (const char* art : {"Swatch", "Ring"})
        if (auto sprite = LoadUiSprite(names::SpriteArt(art))) ArtAhead::Add(sprite->texture);
}

}  // namespace

void BuildGameplayScene(World& w) {
    PlayScene s = BuildPlayScene(w, false);
    DecodePaletteAhead();
    LevelManager* lm = s.lm;
    GameObject* canvas = s.canvas;

    BuildPlayHud(w, canvas, lm);
    BuildPenPanel(w, canvas, lm);
    BuildGalleryPanel(w, canvas, lm);
    BuildCompletionUi(w, canvas, lm, false);

    // Drawn over everything else on the canvas.
    lm->settingPanel->SetAsLastSibling();
    lm->SpecialLevelPanel->SetAsLastSibling();
}

void BuildGalleryCharactersScene(World& w) {
    PlayScene s = BuildPlayScene(w, true);
    BuildGallerySceneHud(w, s.canvas, s.lm);
    BuildCompletionUi(w, s.canvas, s.lm, true);
    // The finished picture's screen stays under the corner buttons it leaves in view: back and the
    // gear answer over it.
    GameObject* back = s.canvas->Find("BackButton");
    if (GameObject* end = s.canvas->Find("CompleteScreen"); back && end) end->SetSiblingIndex(back->GetSiblingIndex());
    s.lm->settingPanel->SetAsLastSibling();
    s.lm->SpecialLevelPanel->SetAsLastSibling();
}

void RegisterGameScenes(World& world) {
    RegisterPictureLoader();
    RegisterParticleLoader();
    world.RegisterScene(names::kSplashScene, BuildSplashScene);
    world.RegisterScene(names::kGameplayScene, BuildGameplayScene);
    world.RegisterScene(names::kGalleryScene, BuildGalleryCharactersScene);
}

}  // namespace cb
