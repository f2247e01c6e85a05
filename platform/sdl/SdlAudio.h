#pragma once
// Audio channels on SDL2_mixer: one mixer channel per voice. Pitch is made by resampling the
// decoded clip once per pitch asked for (the game uses a few fixed pitches).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace cb {

class SdlAudio : public AudioDevice {
public:
    ~SdlAudio() override;
    bool Open(std::string& error);
    void Close();

    int OpenVoice() override;
    void CloseVoice(int voice) override;
    void Play(int voice, const AudioClip& clip, bool loop, float volume, float pitch) override;
    void Stop(int voice) override;
    void SetVolume(int voice, float volume) override;
    bool IsPlaying(int voice) const override;
    void SetPaused(bool paused) override;
    void PauseVoice(int voice, bool paused) override;
    bool IsVoicePaused(int voice) const override;

private:
    struct Chunk {
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> data;  // owned samples of a resampled chunk
    };
    Mix_Chunk* Get(const AudioClip& clip, float pitch);
    bool open_ = false;
    int channels_ = 0;
    int format_ = 0, outChannels_ = 2;
    std::vector<bool> used_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Chunk>> chunks_;
};

}  // namespace cb
