#pragma once
// Plays nothing; remembers what was asked to play so tests and dumps can check it.
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace cb {

class HeadlessAudio : public AudioDevice {
public:
    struct Played {
        std::string clip;
        int voice;
        float volume;
        float pitch;
        bool loop;
        long long frame;
    };
    std::vector<Played> played;
    std::vector<std::pair<int, long long>> stopped;  // voice, frame

    int OpenVoice() override;
    void CloseVoice(int voice) override;
    void Play(int voice, const AudioClip& clip, bool loop, float volume, float pitch) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void PauseVoice(int voice, bool paused) override;
    bool IsVoicePaused(int voice) const override;

    // The clip a voice is playing now ("" when silent).
    std::string PlayingOn(int voice) const;
    float VolumeOf(int voice) const;

private:
    struct Voice {
        bool open = false, playing = false, loop = false, paused = false;
        std::string clip;
        float volume = 1, length = 0;
        double startedAt = 0;
    };
    std::vector<Voice> voices_;
    double Now() const;
};

}  // namespace cb
