/*
 * Prepares one area for painting and moves the cameras to it. OnEnable gathers the object's
 * components and passes the mesh to the collider and the counter; Start then reads the processor
 * speed and sizes the paint texture. SetPos frames either the mesh itself or the stored camera
 * values, while SetPos1 goes straight to the mesh.
 */
#include "game/paint/PaintArea.h"
#include "game/flow/PlayContext.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/paint/ColorCounter.h"
#include "engine/paint/PaintFill.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/platform/Screen.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/Character.h"
#include "game/paint/CameraMoves.h"
#include "game/paint/MeshCollider.h"
#include "game/services/device/DeviceInfo.h"
#include "game/services/device/DeviceProfile.h"
#include "game/vocab/Names.h"

namespace cb {

// minSize matters just for the two lower processor types below 2500 MHz, where 0 stands for 128;
// other types get 512 or 1024.
int PaintArea::TextureSideFor(ProcessorType type, int frequencyMhz, int minSize) {
    bool high = frequencyMhz >= 2500;
    if (type == ProcessorType::MediaTek || type == ProcessorType::SnapdragonLow)
        return high ? 256 : (minSize == 0 ? 128 : minSize);
    return high ? 1024 : 512;
}

// ex and ey are half extents, and the result is a half height. On a 540 x 960 screen the aspect is
// 0.5625, so a wide area with ex 3 and ey 2 needs 3 / 0.5625 = 5.33 to fit its width.
float PaintArea::FrameSizeFor(float ex, float ey, float screenWidth, float screenHeight) {
    if (2 * ex <= 2 * ey) return ey;
    float aspect = screenHeight > 0 ? screenWidth / screenHeight : 1.0f;
    return aspect > 0 ? ex / aspect : ex;
}

std::shared_ptr<Mesh> PaintArea::mesh() const {
    auto* mr = gameObject()->GetComponent<MeshRenderer>();
    return mr ? mr->mesh : nullptr;
}

void PaintArea::OnEnable() {
    // These callbacks run before SetValues, so on the first enable they cannot count on the
    // component fields it fills.
    for (auto& fn : OnObjEnable)
        if (fn) fn();
    SetValues();
    renderer = gameObject()->GetComponent<MeshRenderer>();
    std::shared_ptr<Mesh> m = mesh();
    if (Collider) Collider->sharedMesh = m;
    if (paintColorCounter) paintColorCounter->SetMaskMesh(m);
}

void PaintArea::Start() {
    // Must precede SetMeshSizeAccordingToDevice, which picks the texture side from this value.
    systemFrequence = DeviceInfo::Current().processorFrequencyMhz();
    paintableMeshTexture = gameObject()->GetComponent<PaintableTexture>();
    particle = Resources::Load<Prefab>(names::kCompletionParticle);
    SetMeshSizeAccordingToDevice();
}

void PaintArea::SetValues() {
    GameObject* g = gameObject();
    paintableMeshTexture = g->GetComponent<PaintableTexture>();
    paintable = g->GetComponent<PaintableMesh>();
    paintFill = g->GetComponent<PaintFill>();
    paintColorCounter = g->GetComponent<ColorCounter>();
    Collider = g->GetComponent<MeshCollider>();
}

void PaintArea::SetValues1() {
    // Works on the component found by SetValues, so it does nothing before that has run.
    if (paintable) paintable->SetEnabled(false);
}

void PaintArea::SetActiveCollider(bool value) {
    if (Collider) Collider->SetEnabled(value);
}

void PaintArea::SetActiveIndicator(bool value) {
    if (Indication) Indication->SetActive(value);
}

void PaintArea::SetMeshSizeAccordingToDevice() {
    int side = TextureSideFor(DeviceProfile::GetProcessorType(), systemFrequence, minSize);
    if (!paintableMeshTexture) {
        Log::Warning("Paint area '" + gameObject()->name + "' has no paint texture to size");
        return;
    }
    paintableMeshTexture->SetSize(side, side);
}

// x is the tween time in seconds; framing to the mesh takes half of it.
void PaintArea::SetPos(float x) {
    Character* picture = play::Picture();
    if (picture && picture->canScaleInGallery) {
        FrameToMesh(x * 0.5f);
        return;
    }
    if (!play::Level()) return;
    if (changeCamera) {
        TweenOrthoSize(play::MainCamera(), orthographicSize, x);
        TweenOrthoSize(play::PenCamera(), orthographicSize, x);
        TweenOrthoSize(play::ParticleCamera(), orthographicSize, x);
    }
    if (changeCamPos) {
        // Overwrites the stored depth too, whereas FrameToMesh keeps the camera's current z.
        camPos.z = -1;
        if (Camera* main = play::MainCamera()) TweenPosition(main->gameObject(), camPos, x);
    }
}

void PaintArea::SetPos1(float x) { FrameToMesh(x * 0.5f); }

void PaintArea::FrameToMesh(float duration) {
    // The renderer is set in OnEnable, so an area not yet enabled is left unframed.
    if (!play::Level() || !renderer) return;
    Bounds b = renderer->bounds();
    float size = FrameSizeFor(b.extents.x, b.extents.y, float(Screen::width()), float(Screen::height()));
    if (Camera* main = play::MainCamera()) {
        Vec3 to{b.center.x, b.center.y, main->gameObject()->position().z};
        // Linear is passed explicitly to match the default of TweenOrthoSize, so the move and the
        // zoom advance together.
        TweenPosition(main->gameObject(), to, duration, Ease::Linear);
    }
    // CameraOffSet adds to the half height, so 5.33 with an offset of 0.5 becomes 5.83 on all
    // three cameras.
    TweenOrthoSize(play::MainCamera(), size + CameraOffSet, duration);
    TweenOrthoSize(play::ParticleCamera(), size + CameraOffSet, duration);
    TweenOrthoSize(play::PenCamera(), size + CameraOffSet, duration);
}

void PaintArea::PlayParticle() {
    // Start loads the prefab, so nothing is spawned before then or if loading failed.
    if (!particle) return;
    Vec3 at = MidPoint ? MidPoint->position() : gameObject()->position();
    Instantiate(*particle, at, {-90, 0, 0});
}

}  // namespace cb
