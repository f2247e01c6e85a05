#pragma once
// The names the game looks things up by: its scenes and its resource paths (relative to the
// content folder, without the file's extension). The texts are the game's own.
#include <string>
#include <string_view>

#include "content/format/MainSequence.h"
#include "game/vocab/StoredKeys.h"

namespace cb::names {

// ---- scenes, in build order (0, 1, 2)
inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kGameplayScene = "Gameplay";
inline constexpr const char* kGalleryScene = "GalleryCharacters";

// ---- picture templates
inline constexpr const char* kPictureTemplates = "Categories/";  // the picture loader's prefix
inline std::string MainPicture(int pictureId) { return keys::Numbered("Categories/0/", pictureId); }
inline std::string GalleryPicture(int tile) { return keys::Numbered("Categories/1/", tile); }
inline std::string SpecialPicture(int n) { return keys::Numbered("Categories/2/", n); }
// The caption words ("Draw <word>"), one line per picture id, in every .txt file there.
inline constexpr const char* kCaptionWords = "Categories/TestFolder/Words";
inline std::string Preview(int pictureId) { return keys::Numbered("Previews/", pictureId); }

// ---- particles
inline constexpr const char* kParticles = "Particles/";  // the particle loader's prefix
inline constexpr const char* kCompletionParticle = "Particles/CompletionParticle";
inline constexpr const char* kInkSpecks = "Particles/InkSpecks";  // under the nib while the pen is pressed

// ---- special levels: the offer shows 0n and n, the end screen n and 00n
inline std::string SpecialOfferImage(int n) { return keys::Numbered("Gallery updated/SPECIAL LEVEL/images/0", n); }
inline std::string SpecialImage(int n) { return keys::Numbered("Gallery updated/SPECIAL LEVEL/images/", n); }
inline std::string SpecialDoneImage(int n) { return keys::Numbered("Gallery updated/SPECIAL LEVEL/images/00", n); }

// ---- gallery (n: the tile's picture number)
inline constexpr const char* kGalleryTiles = "Gallery/tiles";
inline std::string GalleryColored(int n) { return keys::Numbered("Gallery updated/colored/colored ", n); }
inline std::string GalleryUncolored(int n) { return keys::Numbered("Gallery updated/progression/uncolored", n); }
inline std::string GalleryFinished(int n) { return keys::Numbered("Gallery updated/finished/", n); }

// ---- pens
inline constexpr const char* kPenList = "Pens/pens";
inline std::string PenSprite(int pen) { return keys::Numbered("Pens/", pen); }

// ---- UI art and sounds
inline std::string Icon(std::string_view name) { return "Icons/" + std::string(name); }
inline std::string SpriteArt(std::string_view name) { return "Sprites/" + std::string(name); }
inline std::string Sound(std::string_view name) { return "Sounds/" + std::string(name); }
// The material whose "_Color" the paint hint breathes with.
inline constexpr const char* kPaintHintMaterial = "Materials/Mat 7";

// ---- remote configuration values (mirrored into the stored keys of the same or a similar name)
inline constexpr const char* kRemoteAdsPlacement = "Ads_Placement_V2";
inline constexpr const char* kRemoteNoInternetTest = "No_Internet_Test";
inline constexpr const char* kRemoteDrawingSpeed = "Drawing_Speed";
inline constexpr const char* kRemoteAdsFrequency = "Ads_Frequency";
inline constexpr const char* kRemoteLedReward = "LED_Reward";
inline constexpr const char* kRemoteLogsNeed = "LogsNeed";

}  // namespace cb::names
