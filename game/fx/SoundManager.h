#pragma once
// The game's one audio controller: looping music and the short effects of play on four channels
// of its own, and the player's music, effects and vibration switches in the stored settings
// ("BGMValue", "SFXValue", "VibrationValue"; 1 on, 0 off). Reached through
// Singletons<SoundManager>::instance(), it lives for the whole run, so the music and the
// switches' effect carry over from scene to scene.
//
// Each channel plays one clip at a time: playing again on a channel restarts it and cuts what it
// was playing, other channels go on. A switched-off channel keeps what it is given but stays
// silent.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/fx/Singletons.h"

namespace cb {

enum class AudioSources : int32_t {
    BGMusic = 0,               // background music, looping
    Click = 1,                 // colour picks and end screens
    LineAndColorComplete = 2,  // an outline segment or an area done
    BtnClick = 3,              // button clicks
};
// The channel names in enumeration order; the channel objects carry them.
inline constexpr std::array<std::string_view, 4> kAudioSourcesNames{"BGMusic", "Click", "LineAndColorComplete",
                                                                    "BtnClick"};

class SoundManager : public Singletons<SoundManager> {
public:
    // By role: 0 music, 1 button click, 2 colour picked, 3 segment done, 4 area done, 5 end screen.
    std::vector<std::shared_ptr<AudioClip>> audioClips;

    int TotalAudioSources() const { return int(kAudioSourcesNames.size()); }
    // The channels by AudioSources value, made on first use.
    const std::vector<Ref<AudioSource>>& AudioSources();
    AudioSource* Channel(cb::AudioSources which);

    void PlayBGMusic();
    void PlayColorBtn(int clipIndex, float volume);
    void PlayLineAndColorComplete(int clipIndex);
    void PlayButtonSound(int clipIndex);
    void PlayAudio(AudioSource* audioSource, std::shared_ptr<AudioClip> clip, bool isLoop, float volume);

    void EnableBgm();
    void DisableBgm();
    void EnableSfx();
    void DisableSfx();
    void SetBGM();
    void SetSFX();

    void OnEnable() override;
    void OnDestroy() override;

private:
    void PlayClip(cb::AudioSources channel, int clipIndex, bool isLoop, float volume);
    void SwitchEffects(bool on);
    std::vector<Ref<AudioSource>> audioSources;
};

}  // namespace cb
