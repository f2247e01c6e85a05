#pragma once
// Turns a picture template into the object tree the game plays:
//
//   <name>                 Character (root)
//     PaintColors          area painter, inactive until painting starts (always child 0)
//       Area 0 ...         PaintArea each, with its MidPoint and Indication children
//     Outline              DrawOutline, inactive until the outline phase starts
//       Segment 0 ...      OutlinePath each, inactive; child 0 its dotted guide, child 1 the
//                          stray line on eraser pictures (children Line, Target, PenEnd)
//     Lines                static line art of pictures without an outline phase
//     Marker               VisibilityChecker
//     <scenery> ...        OtherObjects, inactive unless shown from the start
//     Ereaser              eraser pictures and special pictures, inactive; on special pictures
//                          the realistic mode's objects (scenes/RealisticBuilder.h)
#include <memory>
#include <string>

#include "content/format/PictureTemplate.h"
#include "engine/core/Prefab.h"

namespace cb {

// Builds the tree under `parent` (a scene root when null). Call inside a build scope (Instantiate
// does) so the components wake up only once the whole picture exists.
GameObject* BuildPicture(World& world, const PictureTemplate& pic, GameObject* parent);

// The template at a resource path ("Categories/0/12") as an object template; nullptr when the
// file is missing, or unreadable (with a log line naming the place and the reason).
std::shared_ptr<Prefab> LoadPicturePrefab(const std::string& resourcePath);

// Makes Resources::Load<Prefab>("Categories/...") load pictures.
void RegisterPictureLoader();

}  // namespace cb
