#pragma once
// The colouring phase of one picture, the area painter. It holds the picture's areas in painting
// order and the index of the current one. Each frame it moves the pen by the finger's smoothed
// movement, keeps the pen inside the current area and lets the stroke generator lay paint. For
// the gameplay screen it opens and closes areas, fills them, records the player's picks, counts
// the wrong ones and steps back on undo.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"
#include "game/paint/PaintArea.h"
#include "game/pens/DrawingBase.h"

namespace cb {

class PenControl;

class PaintColors : public DrawingBase {
public:
    static inline PaintColors* instance = nullptr;

    Ref<GameObject> pen;                     // the pen object, moved while painting
    Ref<GameObject> AudioObj;                // painting sound, active while the player rubs
    Ref<GameObject> AudioOffObj;             // the line sound; handed over, unused here
    std::vector<Ref<PaintArea>> PaintAreas;  // painting order
    float orthographicSize = 5;
    Vec3 camPos{0, 0, -1};
    bool changeCamera = true;
    bool changeCamPos = true;
    std::vector<Color> correctColors;   // by area index
    std::vector<Color> selectedColors;  // the player's picks, in order; never shrinks
    bool ChangeForTab = false;
    float offset = 0;
    bool changeRawPosition = false;
    float rawScale = 1;
    Vec3 targetRawPosition{0, 0, 0};
    int index = -1;  // current area; -1 before the first
    Ref<PenControl> Controller;
    int wrongColors = 0;

    void Awake() override { instance = this; }
    void Start() override { instance = this; }
    void OnEnable() override;
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    // The area at `index`, or the first one when `index` is out of range (nullptr when none).
    // While this object is active, reading an in-range area also hands its threshold to the
    // level manager, which the done button compares the coverage with.
    PaintArea* SelectedArea();

    void Initilize() override;
    void DoUpdate() override;

    void LoadArea();
    void DisableCompletedItems();
    // The last area, done: the completion sequence finishes the picture and keeps `index` where
    // it is. The area takes no more paint and its completion listeners run (the spots of its
    // colour show), as a closed area's do.
    void FinishLastArea();
    void ResetPen();
    void SetSelectedColor(Color color);
    void FillColor();
    void FillColor1();
    void AutoFill(int x);
    // What an undo press does, by the current area and the share of it painted in the pick.
    enum class UndoStep {
        EraseArea,           // a later area has paint: it is erased and waits for a pick again
        BackToPreviousArea,  // a later area has none: the area before is erased and current again
        EraseFirstArea,      // the first area has paint: it is erased, before any area again
        EraseOnlyArea,       // the picture's only area, unpainted: the same, switched on again
        BackToOutline,       // the first area has none (or none is open): back to outline tracing
    };
    static UndoStep UndoStepFor(int index, int areas, float coverage);
    // The undo step; false when it has gone back to outline tracing.
    bool LoadArea1();
    void checkColors();
    int GetAccuracy() const;
    // What GetAccuracy() will give once checkColors() has run, without counting anything now.
    int AccuracyOnceChecked() const;

    // The latest pick made for each area (unset where none was made). Accuracy counts these:
    // after an undo the picks list holds more entries than there are areas, and its positions
    // no longer line up with the areas.
    const std::vector<std::optional<Color>>& lastPickPerArea() const { return lastPicks_; }

    // Point and geometry helpers; the mesh ones work in the selected area's local space.
    bool IsPointInsideMesh(const Mesh& mesh, Vec3 point);
    Vec3 FindClosestPointInsideMesh(Vec3 targetPosition);
    static bool IsPointInsideMeshLocal(const Mesh& mesh, Vec3 local);
    static Vec3 ClosestPointInsideMeshLocal(const Mesh& mesh, Vec3 local);
    static bool IsPointInTriangle(Vec3 p, Vec3 v0, Vec3 v1, Vec3 v2);
    static Vec3 ClosestPointOnTriangle(Vec3 point, Vec3 a, Vec3 b, Vec3 c);

private:
    // Area i's latest pick is not its correct colour.
    bool PickedWrong(size_t i) const;
    int AccuracyOf(int wrong) const;
    int framedIndex_ = -1;  // the area the cameras were last framed on
    void ReopenSelectedArea(bool switchOn);
    void CloseSelectedArea();
    PaintArea* AreaAt(int i) const;
    void ApplyFill(PaintArea* area, Color color);
    void RefreshController();
    void GroupingBack(PaintArea* area);
    void LeavePainting();
    void OpenPaletteAgain();
    bool IsGalleryPicture() const;
    bool IsZoomableGalleryPicture() const;

    std::vector<std::optional<Color>> lastPicks_;
};

}  // namespace cb
