#pragma once
// The realistic mode's objects of a special picture, built under its `Ereaser` object (inactive
// until the realistic reward shows it):
//
//   Ereaser              WatercolorPaper
//     Sheet              the picture washed out, under everything the mode draws
//     ColoredPicture     the wash, visible only inside the dots until the end
//     Masks              MaskParent: the stamped dots ("dummyTexture(Clone)")
//     Pos                where the tool glides to
//     ToolParent         myParent, at toolStart
//       Tool             DragObjectAnywhere and the brush sprite
//         Nib            PenDrawingWithCollider, at nibOffset
//           Spray        shown while the finger is down
//     Particals          the burst at the end
#include <memory>

#include "content/format/PictureTemplate.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/realistic/Watercolor.h"

namespace cb {

void BuildRealistic(World& w, GameObject* ereaser, const PicRealistic& r);

// The dot a realistic picture stamps: a ragged watercolour blot as a sprite mask, a circle
// collider of `dotSize` across, and its wet and drying patches cut from `wash` once it is made.
// Copies take turns over the blot shapes and each turns a little further, so neighbours never
// look alike.
std::shared_ptr<Prefab> MakeWatercolorDotTemplate(const std::string& name, float dotSize, float maxScale,
                                                  float spreadSeconds, std::shared_ptr<watercolor::WashSource> wash);

}  // namespace cb
