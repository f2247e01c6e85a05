#pragma once
// One area of a picture: a flat mesh with its own paint texture, fill tool, colour counter,
// collider, hint marker and middle point. It sizes its texture by device class when it starts,
// frames the cameras when it becomes current, and plays the completion particles when done.
// The area painter (PaintColors) decides which area is current and calls the rest.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/render/Mesh.h"
#include "game/services/device/ProcessorType.h"

namespace cb {

class ColorCounter;
class MeshCollider;
class MeshRenderer;
class PaintFill;
class PaintableMesh;
class PaintableTexture;

class PaintArea : public Component {
public:
    Ref<GameObject> MidPoint;  // where the pen goes when the area becomes current
    Ref<PaintableTexture> paintableMeshTexture;
    Ref<PaintableMesh> paintable;  // on only while the area is painted
    Ref<PaintFill> paintFill;
    Ref<ColorCounter> paintColorCounter;
    Ref<MeshCollider> Collider;
    Ref<GameObject> Indication;  // the breathing hint over the area
    std::vector<Color> colors;   // what the palette offers; one is the correct colour
    std::shared_ptr<Prefab> particle;
    std::vector<std::function<void()>> onComplete;   // what finishing the area reveals
    std::vector<std::function<void()>> OnObjEnable;  // every time the object is enabled
    float maxRatio = 0;                              // 0: the gameplay screen's default threshold
    int minSize = 0;                                 // texture side for weak low-class processors; 0 means 128
    bool changeCamera = false;
    float orthographicSize = 5;
    bool changeCamPos = false;
    Vec3 camPos{0, 0, -1};
    bool makeFreeSquare = false;
    Ref<MeshRenderer> renderer;
    float CameraOffSet = 0.75f;

    // The texture side for a processor class and frequency.
    static int TextureSideFor(ProcessorType type, int frequencyMhz, int minSize);
    // Camera size that frames a box of half-extents (ex, ey) on a screen of this shape.
    static float FrameSizeFor(float ex, float ey, float screenWidth, float screenHeight);

    void OnEnable() override;
    void Start() override;

    void SetValues();
    void SetValues1();
    void SetActiveCollider(bool value);
    void SetActiveIndicator(bool value);
    void SetPos(float x);
    void SetPos1(float x);
    void PlayParticle();
    void SetMeshSizeAccordingToDevice();

    // The area's mesh (its renderer's), in the area's local space; null when it has none.
    std::shared_ptr<Mesh> mesh() const;
    int systemFrequency() const { return systemFrequence; }

private:
    void FrameToMesh(float duration);
    int systemFrequence = 0;
};

}  // namespace cb
