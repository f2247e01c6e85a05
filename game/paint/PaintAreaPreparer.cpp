#include "game/paint/PaintAreaPreparer.h"

#include "engine/core/GameObject.h"
#include "engine/paint/PaintableTexture.h"
#include "game/paint/ArtAhead.h"
#include "game/paint/PaintArea.h"
#include "game/paint/PaintColors.h"
#include "game/services/device/DeviceInfo.h"
#include "game/services/device/DeviceProfile.h"

namespace cb {

void PaintAreaPreparer::Update() {
    if (done_) return;
    PaintColors* p = painter.get();
    // Once the colouring has begun its areas make their own textures (taking what is ready).
    if (!p || p->gameObject()->activeInHierarchy()) {
        done_ = true;
        return;
    }
    if (frames_++ < waitFrames) return;
    if (!deviceRead_) {
        // The same choice the areas make when they start (PaintArea::SetMeshSizeAccordingToDevice).
        deviceRead_ = true;
        type_ = DeviceProfile::GetProcessorType();
        frequency_ = DeviceInfo::Current().processorFrequencyMhz();
    }
    while (next_ < p->PaintAreas.size()) {
        PaintArea* area = p->PaintAreas[next_].get();
        PaintableTexture* tex = area ? area->gameObject()->GetComponent<PaintableTexture>() : nullptr;
        if (!tex) {
            ++next_;
            continue;
        }
        if (!begun_) {
            int side = PaintArea::TextureSideFor(type_, frequency_, area->minSize);
            tex->Prepare(side, side);
            begun_ = true;
        }
        if (tex->PrepareRows(rowsPerFrame)) {
            ++next_;
            begun_ = false;
        }
        return;  // one band a frame
    }
    // Then the art the colouring's start shows, a piece a frame in frames that left room.
    const auto now = std::chrono::steady_clock::now();
    const bool roomy = lastUpdate_ && now - *lastUpdate_ < kRoomyFrame;
    lastUpdate_ = now;
    if (roomy) done_ = !ArtAhead::DecodeOne();
}

}  // namespace cb
