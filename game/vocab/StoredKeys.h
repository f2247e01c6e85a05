#pragma once
// Every key the game keeps in the stored settings, one typed accessor each, with what a reader
// gets while the key has never been written. Code reads and writes the store only through these:
//
//     if (keys::VibrationValue.Get() == 1) ...
//     keys::GalleryFilled(tile).Set(painted);
//
// A key holds one type for its whole life (the accessor's), so a reader never meets a value of
// another type. The texts are the game's own and must never change: players' stores hold them.
// Flags are ints, 1 set and 0 (or absent) not set. Main thread only, like the store.
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "content/format/MainSequence.h"
#include "engine/prefs/PlayerPrefs.h"

namespace cb {

template <class T>
class StoredKey {
public:
    explicit StoredKey(std::string name, T absent = T{}) : name_(std::move(name)), absent_(std::move(absent)) {}

    const std::string& name() const { return name_; }
    // The stored value, or the key's own value for "absent".
    T Get() const { return GetOr(absent_); }
    // The stored value, or `fallback` (the few readers that expect another value while absent).
    T GetOr(const T& fallback) const {
        if constexpr (std::is_same_v<T, int>) return PlayerPrefs::GetInt(name_, fallback);
        else if constexpr (std::is_same_v<T, float>) return PlayerPrefs::GetFloat(name_, fallback);
        else return PlayerPrefs::GetString(name_, fallback);
    }
    void Set(const T& value) const {
        if constexpr (std::is_same_v<T, int>) PlayerPrefs::SetInt(name_, value);
        else if constexpr (std::is_same_v<T, float>) PlayerPrefs::SetFloat(name_, value);
        else PlayerPrefs::SetString(name_, value);
    }
    // Adds to an int key (absent: 0) and returns the sum, stopping at the ends of the int range.
    int Add(int delta) const requires std::is_same_v<T, int> { return PlayerPrefs::AddInt(name_, delta); }
    bool Has() const { return PlayerPrefs::HasKey(name_); }
    void Delete() const { PlayerPrefs::DeleteKey(name_); }

private:
    std::string name_;
    T absent_;
};

using IntKey = StoredKey<int>;
using FloatKey = StoredKey<float>;
using StringKey = StoredKey<std::string>;

// The main sequence advances in two places with two different wrap bounds, and both are kept as
// the game has always had them: the level manager's own advance (after a skip or a next press
// on the gameplay screen) wraps after 73, so it never reaches the last picture; the completion
// canvas's advance wraps after 74, the last picture id. A player moving on through the canvas
// sees picture 74, one skipping from 73 goes straight back to 0. Changing either would move
// every stored "CHARACTER_ID" onto another picture than the one the player left.
inline constexpr int kLevelManagerLastPictureId = 73;
inline constexpr int kCanvasLastPictureId = kMainPictures - 1;  // 74
static_assert(kLevelManagerLastPictureId + 1 == kCanvasLastPictureId);

namespace keys {

// prefix + decimal n + suffix: "GalleryCharacter_" 3 "_Filled" gives GalleryCharacter_3_Filled.
inline std::string Numbered(std::string_view prefix, int n, std::string_view suffix = "") {
    std::string s(prefix);
    s += std::to_string(n);
    s += suffix;
    return s;
}

// ---- progress through the main sequence
// Picture id (0-based) of the current main picture; advanced with the bounds above.
inline const IntKey CharacterId{"CHARACTER_ID"};
// Level number shown after "LEVEL " (1-based, never wraps); shown as 1 while it reads 0.
inline const IntKey SetLevelNum{"SET_LEVEL_NUM"};
// The level number whose start events were last sent.
inline const IntKey MainLevel{"MainLevel"};
// Number (1 to 7) of the special level last offered. Read with GetOr(1) where the special
// picture is loaded and its end images shown.
inline const IntKey SpecialLevel{"SpecialLevel"};
// Set to 1 when the player accepts a special level.
inline const IntKey SpecialLevelEnter{"SpecialLevelEnter"};
// Never written; read into the level manager's category index.
inline const IntKey CategoryId{"CATEGORY_ID"};
// Raised by 1 on every advance.
inline const IntKey LevelAppears{"LevelAppears"};

// ---- gallery (tile index: the "GalleryCharacter_" keys; analytics number: "GalleryLevel")
inline const IntKey GalleryCharacterIndex{"GalleryCharacterIndex"};
inline const IntKey GalleryCharacterFBEvent{"GalleryCharacter_FBEvent"};
// 1 when a gallery picture has just been chosen: the next "Gameplay" start reopens the gallery.
inline const IntKey GallerySelected{"GallerySelected"};
inline const FloatKey GallerySelectedPos{"GallerySelectedPos"};
inline const IntKey Gallerylanded{"Gallerylanded"};
inline const IntKey CharacterToRetry{"CharacterToRetry"};
// 1 once the start events of gallery picture n (analytics number) were sent. No separator.
inline IntKey GalleryLevel(int n) { return IntKey{Numbered("GalleryLevel", n)}; }
// Areas of gallery tile `tile` already painted; the painted share beside it; finished; retried.
inline IntKey GalleryFilled(int tile) { return IntKey{Numbered("GalleryCharacter_", tile, "_Filled")}; }
inline FloatKey GalleryPercentage(int tile) { return FloatKey{Numbered("GalleryCharacter_", tile, "_Percentage")}; }
inline IntKey GalleryCompleted(int tile) { return IntKey{Numbered("GalleryCharacter_", tile, "_Completed")}; }
inline IntKey GalleryRetry(int tile) { return IntKey{Numbered("GalleryCharacter_", tile, "_Retry")}; }
// Set by every gallery tile when it is shown (every tile is open).
inline IntKey AdPlayedGallery(int tile) { return IntKey{Numbered("AdPlayed_Gallery_", tile)}; }

// ---- pens
inline const IntKey SelectedPenIndex{"SelectedPenIndex"};
// 1 once pen `pen` was given to the player.
inline IntKey AdPlayed(int pen) { return IntKey{Numbered("AdPlayed_", pen)}; }
// Fill of the progress bar towards the next pen, 0 to 1.
inline const FloatKey LastFilled{"LastFilled"};
// How many pens the progress bar has granted.
inline const IntKey OpenedPenIndex{"openedPenIndex"};
// Number of the latest pen granted by the bar, the starting pen counting as 1.
inline const IntKey PenIndex{"PenIndex"};
inline const IntKey PenSelectionIndication{"PenSelectionIndication"};
inline IntKey PlayerOpenedPenFromBar(int pen) { return IntKey{Numbered("PlayerOpenedPenFromBar_", pen)}; }
inline const IntKey ShowRewardedVideo{"ShowRewardedVideo"};

// ---- the forward button's countdown after a skip
inline const IntKey ForwardPressed{"ForwardPressed"};
inline const IntKey CanEnter{"CanEnter"};
inline const FloatKey TimerRemaining{"TimerRemaining"};

// ---- player settings (0 while absent, set to 1 at the first start)
inline const IntKey SFXValue{"SFXValue"};
inline const IntKey BGMValue{"BGMValue"};
inline const IntKey VibrationValue{"VibrationValue"};

// ---- once-only analytics markers: each is named after the event it guards ({0} = event number)
inline IntKey DrawingStartSent(int e) { return IntKey{Numbered("Level_", e, "_Drawing_Start")}; }
inline IntKey DrawingCompleteSent(int e) { return IntKey{Numbered("Level_", e, "_Drawing_Complete")}; }
inline IntKey ColoringCompleteSent(int e) { return IntKey{Numbered("Level_", e, "_Coloring_Complete")}; }

// ---- rating
inline const IntKey RateAppears{"RateAppears"};
inline const IntKey Rated{"Rated"};
// No code writes it, so it reads 0.
inline const IntKey RateCounter{"RateCounter"};

// ---- launch, consent, ads and remote configuration
inline const IntKey CameFromSplash{"CameFromSplash"};
inline const IntKey MaxAgeConsentValue{"MaxAgeConsentValue"};
inline const StringKey FirstOpenTime{"FirstOpenTime"};
inline const IntKey NoInternetTest{"No_Internet_Test"};
inline const IntKey IsPenSpeedAllow{"isPenSpeedAllow"};
inline const IntKey ConsentValue{"ConsentValue"};
inline const StringKey NPAValue{"NPAValue"};
inline const IntKey AdPlacementTest{"AdPlacementTest"};
inline const IntKey AdsFrequency{"Ads_Frequency"};
inline const IntKey AdsFrequencyOnStart{"Ads_FrequencyOnStart"};

}  // namespace keys
}  // namespace cb
