#pragma once
// Every analytics event the game sends, by name builder, and the few calls that send them.
// Names are the game's own texts, exactly: dashboards count on them. Numbers in a name are
// decimal without padding. Three numbers meet here and are not interchangeable: the level
// number ("SET_LEVEL_NUM", 1-based, never wraps), the event number (picture id + 1) and a
// gallery picture's analytics number.
//
//     events::Send(events::LevelStart(level));
//
// Main thread only.
#include <string>
#include <string_view>

#include "game/vocab/StoredKeys.h"

namespace cb::events {

// ---- the main sequence (level number)
inline std::string LevelStart(int level) { return keys::Numbered("Level_", level, "_Start"); }
inline std::string LevelComplete(int level) { return keys::Numbered("Level_", level, "_Complete"); }
// ---- a main picture (event number)
inline std::string DrawingStart(int e) { return keys::DrawingStartSent(e).name(); }
inline std::string DrawingComplete(int e) { return keys::DrawingCompleteSent(e).name(); }
inline std::string ColoringStart(int e) { return keys::Numbered("Level_", e, "_Coloring_Start"); }
inline std::string ColoringComplete(int e) { return keys::ColoringCompleteSent(e).name(); }
inline std::string UndoTap(int e) { return keys::Numbered("Level_", e, "_Undo_Tap"); }
inline std::string RetryTap(int e) { return keys::Numbered("Level_", e, "_P1_Retry_Tap"); }
inline std::string NextTap(int e) { return keys::Numbered("Level_", e, "_P1_Next_Tap"); }
inline std::string SkipTap(int e) { return keys::Numbered("Level_", e, "_Skip_Tap"); }
inline std::string Skipped(int e) { return keys::Numbered("Level_", e, "_Skipped"); }
// ---- gallery pictures (analytics number)
inline std::string GallerySelect(int n) { return keys::Numbered("Gallery_G", n, "_Select"); }
inline std::string GalleryStart(int n) { return keys::Numbered("Gallery_G", n, "_Start"); }
inline std::string GalleryComplete(int n) { return keys::Numbered("Gallery_G", n, "_Complete"); }
// ---- special levels (number 1 to 7)
inline std::string SpecialStart(int n) { return keys::Numbered("SL_", n, "_Start"); }
inline std::string SpecialPanelShow(int n) { return keys::Numbered("SL_", n, "_PanelShow"); }
inline std::string SpecialBackTap(int n) { return keys::Numbered("SL_", n, "_Back_Tap"); }
inline std::string SpecialLoseItTap(int n) { return keys::Numbered("SL_", n, "_LoseIt_Tap"); }
inline std::string SpecialComplete(int n) { return keys::Numbered("SL_", n, "_Complete"); }
inline std::string SpecialGlowComplete(int n) { return keys::Numbered("SL_", n, "_Glow_Complete"); }
inline std::string SpecialColorItTap(int n) { return keys::Numbered("SL_", n, "_ColorIt_Tap"); }
inline std::string SpecialGlowColorItTap(int n) { return keys::Numbered("SL_", n, "_Glow_ColorIt_Tap"); }
inline std::string SpecialGlowStart(int n) { return keys::Numbered("SL_", n, "_Glow_Start"); }
inline std::string SpecialGlowLoseItTap(int n) { return keys::Numbered("SL_", n, "_Glow_LoseIt_Tap"); }
// ---- pens (1-based pen number)
inline std::string PencilSelect(int pen) { return keys::Numbered("Pencil_P", pen, "_Select"); }
// A pen granted by the progress bar ("PenIndex").
inline std::string PenUnlock(int pen) { return keys::Numbered("Pen_", pen, "_Unlock"); }
inline std::string PenSelect(int pen) { return keys::Numbered("Pen_", pen, "_Select"); }
// ---- buttons
inline constexpr const char* kSettingTap = "Setting_Tap";
inline constexpr const char* kSettingCrossTap = "Setting_Cross_Tap";
inline constexpr const char* kPencilTap = "Pencil_Tap";
inline constexpr const char* kPencilBackTap = "Pencil_Back_Tap";
inline constexpr const char* kGalleryTap = "Gallery_Tap";
inline constexpr const char* kGalleryBtnClick = "Gallery_Btn_Click";
inline constexpr const char* kGalleryTutorialBtnClick = "Gallery_Tutorial_Btn_Click";
inline constexpr const char* kGalleryBackTap = "Gallery_Back_Tap";
inline constexpr const char* kEraserPanelShow = "Eraser_Panel_Show";
inline constexpr const char* kEraserPanelNoThanksTap = "Eraser_Panel_NoThanks_Tap";
inline constexpr const char* kEraserPanelButtonTap = "Eraser_Panel_Button_Tap";
inline constexpr const char* kEraserPanelStart = "Eraser_Panel_Start";
// ---- rewarded videos: which stack plays one
inline constexpr const char* kShowRewardAdmob = "ShowRewardAdmob";
inline constexpr const char* kShowRewardMax = "ShowRewardMax";
// A second-stack impression with its revenue (straight to Firebase, past the event log).
inline constexpr const char* kAdImpression = "ad_impression";
// ---- the rating prompt (straight to Firebase, past the event log)
inline constexpr const char* kRateGame = "Rate_Game";
inline constexpr const char* kRateGameParameter = "rated";
inline std::string RateUsAcceptedAfter(int turns) { return keys::Numbered("RateUsAcceptedAfter", turns, "Turns"); }

// ---- AppMetrica's game data: {key: value}
inline std::string GameDataLevel(int level) { return keys::Numbered("Level_", level); }
inline std::string GameDataGallery(int n) { return keys::Numbered("Level_", n, "_Gallery"); }
inline constexpr const char* kGameDataStart = "Start";
inline constexpr const char* kGameDataComplete = "Complete";
inline constexpr const char* kGameDataSkip = "Skip";
// ---- GameAnalytics progression
inline std::string ProgressionStart(int level) { return keys::Numbered("Start_Level_", level); }
inline std::string ProgressionComplete(int level) { return keys::Numbered("Complete_Level_", level); }

// The gameplay event log (Firebase through InitializeFirebase_CB). A run without the analytics
// object sends nothing and says so in the log.
void SendEvent(const std::string& name);
// AppMetrica's game data, one {key: value} pair.
void SendGameData(const std::string& key, const std::string& value);
// GameAnalytics level progression, without a score.
void SendProgressionStart(const std::string& level);
void SendProgressionComplete(const std::string& level);
// Straight to the Firebase SDK (the rating prompt only), without and with one parameter.
void SendDirect(const std::string& name);
void SendDirect(const std::string& name, const std::string& parameter, const std::string& value);

}  // namespace cb::events
