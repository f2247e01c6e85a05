#pragma once
// Audio channels on SDL2_mixer: one mixer channel per voice. Pitch is made by resampling the
// decoded clip once per pitch asked for (the game uses a few fixed pitches).
//
// Opening the sound output can take a tenth of a second or more (sound servers are asked in
// turn), so Open only starts it on a thread of its own, with SDL2_mixer loaded there too, once
// the first frame is shown (engine/core/StartupGate.h): the first frame does not wait for it. Until it is ready the
// device is silent but keeps each voice's loop (the music) and pause, and starts them once the output is there; a short
// sound asked for meanwhile is not heard. Poll (main thread, once a frame) takes the output when it is ready.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace cb {

class SdlAudio : public AudioDevice {
public:
    ~SdlAudio() override;
    // Starts opening the output; the outcome is logged when Poll sees it.
    void Open();
    void Close();
    // True once the output plays; false while it opens and when it could not be opened.
    bool Poll();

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
    // What a voice was asked to do before the output was ready.
    struct Waiting {
        bool loop = false;
        AudioClip clip;
        float volume = 1, pitch = 1;
        bool paused = false;
    };
    void Opening();     // on the opener thread
    void TakeOutput();  // main thread, once the opener has finished
    void StartWaiting();
    Mix_Chunk* Get(const AudioClip& clip, float pitch);
    bool Live(int voice) const { return open_ && voice >= 0 && voice < channels_; }

    std::thread opener_;
    std::atomic<bool> opened_{false};  // the opener has finished
    std::string openError_;            // the opener's failure, read after it has finished
    bool unwanted_ = false;            // the run ended before the output was opened
    bool open_ = false;
    bool paused_ = false;
    int channels_ = 0;
    int format_ = 0, outChannels_ = 2;
    std::vector<bool> used_;
    std::map<int, Waiting> waiting_;
    std::map<std::pair<std::string, int>, std::unique_ptr<Chunk>> chunks_;
};

}  // namespace cb
