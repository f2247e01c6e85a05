#pragma once
// The sound output behind AudioSource. Each source owns one voice; playing on a voice cuts only
// what that voice was playing. The backend installs the current device; without one, sources
// are silent.
#include <string>

#include "engine/audio/AudioClip.h"

namespace cb {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int OpenVoice() = 0;  // a voice id >= 0
    virtual void CloseVoice(int voice) = 0;
    virtual void Play(int voice, const AudioClip& clip, bool loop, float volume, float pitch) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetPaused(bool paused) {}
    // One voice held where it is and resumed later (a video over the game pauses the music).
    virtual void PauseVoice(int voice, bool paused) {}
    virtual bool IsVoicePaused(int voice) const { return false; }

    static AudioDevice* Current();
    static void SetCurrent(AudioDevice* device);
};

}  // namespace cb
