/*
 * Plays voices through SDL2_mixer, whose output is opened on a thread of its own so that the
 * caller need not wait. A voice is the number of a mixer channel and can be handed out before the
 * output exists. Poll takes over the finished output on the caller's thread; until then loops are
 * kept in waiting_ and short sounds are dropped. Close joins the thread, then releases sounds,
 * mixer and SDL audio in that order.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/StartupGate.h"

namespace cb {
namespace {

// SDL2_mixer brings its decoders (FluidSynth, modplug, FLAC, Opus, ...) and with them some forty
// libraries: it is opened with the sound output, on the opener's thread, not linked at start-up.
struct Mixer {
    int (*init)(int);
    void (*quit)();
    int (*openAudio)(int, Uint16, int, int);
    void (*closeAudio)();
    int (*querySpec)(int*, Uint16*, int*);
    int (*allocateChannels)(int);
    int (*haltChannel)(int);
    void (*freeChunk)(Mix_Chunk*);
    Mix_Chunk* (*loadWav)(const char*);
    Mix_Chunk* (*quickLoadRaw)(Uint8*, Uint32);
    int (*volume)(int, int);
    int (*playChannel)(int, Mix_Chunk*, int);
    int (*playing)(int);
    void (*pause)(int);
    void (*resume)(int);
    int (*paused)(int);
};
// Written on the opener's thread; the main thread calls through it only after joining that thread.
Mixer g_mix{};

template <typename F>
bool Bind(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

// Loads the library once; false (with why) when it is missing or not the one we know.
bool LoadMixer(std::string& why) {
    // The handle is never closed, so the function pointers stay valid; a failed load is remembered
    // as well.
    static void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        why = "the SDL2_mixer library is missing";
        return false;
    }
    Mixer m{};
    bool ok = Bind(lib, "Mix_Init", m.init) && Bind(lib, "Mix_Quit", m.quit) &&
              Bind(lib, "Mix_OpenAudio", m.openAudio) && Bind(lib, "Mix_CloseAudio", m.closeAudio) &&
              Bind(lib, "Mix_QuerySpec", m.querySpec) && Bind(lib, "Mix_AllocateChannels", m.allocateChannels) &&
              Bind(lib, "Mix_HaltChannel", m.haltChannel) && Bind(lib, "Mix_FreeChunk", m.freeChunk) &&
              Bind(lib, "Mix_LoadWAV", m.loadWav) && Bind(lib, "Mix_QuickLoad_RAW", m.quickLoadRaw) &&
              Bind(lib, "Mix_Volume", m.volume) && Bind(lib, "Mix_PlayChannel", m.playChannel) &&
              Bind(lib, "Mix_Playing", m.playing) && Bind(lib, "Mix_Pause", m.pause) &&
              Bind(lib, "Mix_Resume", m.resume) && Bind(lib, "Mix_Paused", m.paused);
    if (!ok) {
        why = "the SDL2_mixer library lacks a function the game uses";
        return false;
    }
    // Copied only when all the names were found, so the shared table is never half filled.
    g_mix = m;
    return true;
}

// The output, opened on the calling thread: empty when it plays, else why not.
std::string OpenOutput() {
    std::string why;
    if (!LoadMixer(why)) return why;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return SDL_GetError();
    g_mix.init(MIX_INIT_OGG);
    // 1024 frames at 44100 Hz make a buffer of about 23 ms.
    if (g_mix.openAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // The error text is taken first, because the clean-up calls below could replace it.
        why = SDL_GetError();
        g_mix.quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return why;
    }
    return {};
}

// MIX_MAX_VOLUME is 128, so 0.5 becomes 64, and anything above 1 becomes 128.
int MixVolume(float volume) { return int(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)); }

}  // namespace

SdlAudio::~SdlAudio() { Close(); }

void SdlAudio::Open() {
    // Does nothing while the output is open or a thread has yet to be joined; assigning over a
    // joinable std::thread would end the program.
    if (open_ || opener_.joinable()) return;
    opened_ = false;
    unwanted_ = false;
    opener_ = std::thread([this] { Opening(); });
}

void SdlAudio::Opening() {
    // Nothing on the main thread touches SDL's audio or the mixer until this has finished.
    if (StartupGate::Wait()) openError_ = OpenOutput();
    else unwanted_ = true;  // the run is over: no sound output to open and close again
    // Set last: Poll reads the error and unwanted_ only after it has seen this and joined the
    // thread.
    opened_ = true;
}

// Never waits for the device: it joins only once the thread has nothing left to do. OpenVoice and
// Play call it, so either may be the call that completes the opening.
bool SdlAudio::Poll() {
    if (open_ || !opener_.joinable() || !opened_) return open_;
    opener_.join();
    TakeOutput();
    return open_;
}

// Runs after the join. When there is no output, open_ stays false and the waiting loops are
// dropped, or IsPlaying would go on reporting them.
void SdlAudio::TakeOutput() {
    if (unwanted_) {
        waiting_.clear();
        return;
    }
    if (!openError_.empty()) {
        Log::Warning("No sound: " + openError_);
        waiting_.clear();
        return;
    }
    int freq = 0;
    Uint16 fmt = 0;
    // The device may not have the format asked for; Get needs the real one to resample.
    g_mix.querySpec(&freq, &fmt, &outChannels_);
    format_ = fmt;
    // Voices handed out earlier must have a channel of the same number: with 32 entries in used_,
    // 32 channels are allocated, not 16.
    channels_ = g_mix.allocateChannels(std::max<int>(16, int(used_.size())));
    used_.resize(size_t(channels_), false);
    // Must come before StartWaiting: Play asks Poll, which returns this flag, and would drop the
    // loops if it were still false.
    open_ = true;
    StartWaiting();
}

// The loops asked for while the output opened start now, with their volume and pause.
void SdlAudio::StartWaiting() {
    std::map<int, Waiting> waiting;
    waiting.swap(waiting_);
    for (auto& [v, w] : waiting) {
        if (!w.loop || !used_[size_t(v)]) continue;
        Play(v, w.clip, true, w.volume, w.pitch);
        if (w.paused) g_mix.pause(v);
    }
    // Comes after the loops have started, since pausing affects only channels that are playing.
    if (paused_) g_mix.pause(-1);
}

void SdlAudio::Close() {
    // Emptied first, so that TakeOutput below starts no loop just to halt it. TakeOutput is still
    // needed, as it sets open_ and so lets a freshly opened output be closed.
    waiting_.clear();
    if (opener_.joinable()) {
        opener_.join();
        TakeOutput();
    }
    if (!open_) return;
    // Channels read straight from the chunks, so all are halted before any chunk is freed.
    g_mix.haltChannel(-1);
    for (auto& [k, c] : chunks_)
        if (c->chunk) g_mix.freeChunk(c->chunk);
    chunks_.clear();
    g_mix.closeAudio();
    g_mix.quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

// Gives the lowest free number, growing the table when all are taken. The first call makes 16
// entries and returns 0; with 16 in use it grows to 32 and returns 16.
int SdlAudio::OpenVoice() {
    Poll();
    for (size_t i = 0; i < used_.size(); ++i)
        if (!used_[i]) {
            used_[i] = true;
            return int(i);
        }
    size_t more = std::max<size_t>(16, used_.size() * 2);
    // Before the output opens only the table grows; TakeOutput allocates the channels to match.
    if (open_) more = size_t(channels_ = g_mix.allocateChannels(int(more)));
    used_.resize(more, false);
    return OpenVoice();
}

void SdlAudio::CloseVoice(int v) {
    if (v < 0 || v >= int(used_.size())) return;
    // Sound and waiting loop end before the number is free again, so the next owner does not
    // inherit them.
    if (Live(v)) g_mix.haltChannel(v);
    waiting_.erase(v);
    used_[v] = false;
}

// Chunks are cached by file and pitch in thousandths: 1.5 is key 1500, and 1.0004 shares key 1000
// with the unpitched sound. A file that cannot be read is cached as null, so it is logged once.
Mix_Chunk* SdlAudio::Get(const AudioClip& clip, float pitch) {
    int key = int(std::lround(pitch * 1000));
    auto id = std::make_pair(clip.file, key);
    if (auto it = chunks_.find(id); it != chunks_.end()) return it->second->chunk;
    auto c = std::make_unique<Chunk>();
    if (key == 1000) {
        c->chunk = g_mix.loadWav(clip.file.c_str());
        if (!c->chunk) Log::Error("Cannot read the sound " + clip.file + ": " + SDL_GetError());
    } else {
        Mix_Chunk* base = Get(clip, 1.0f);
        // Resampling changes speed and pitch together, as a tape would; 16-bit samples only.
        if (base && (format_ == AUDIO_S16SYS) && pitch > 0.05f) {
            const int16_t* src = reinterpret_cast<const int16_t*>(base->abuf);
            // A frame is one 16-bit sample per channel: 176400 bytes in stereo are 44100 frames,
            // and pitch 1.5 turns them into 29400.
            size_t frames = base->alen / (2 * size_t(outChannels_));
            size_t outFrames = size_t(double(frames) / pitch);
            c->data.resize(outFrames * outChannels_ * 2);
            int16_t* dst = reinterpret_cast<int16_t*>(c->data.data());
            for (size_t i = 0; i < outFrames; ++i) {
                // Linear interpolation: at pitch 1.5, output frame 3 lies at 4.5, halfway between
                // source frames 4 and 5, so samples 100 and 200 give 150.
                double pos = double(i) * pitch;
                size_t i0 = size_t(pos);
                // The last source frame has no successor and is blended with itself. With no
                // frames at all the loop does not run, so frames - 1 cannot wrap.
                size_t i1 = std::min(i0 + 1, frames - 1);
                double f = pos - double(i0);
                for (int ch = 0; ch < outChannels_; ++ch) {
                    double a = src[i0 * outChannels_ + ch], b = src[i1 * outChannels_ + ch];
                    dst[i * outChannels_ + ch] = int16_t(std::lround(a + (b - a) * f));
                }
            }
            // The mixer does not copy these samples, so the buffer stays in the Chunk beside the
            // pointer for as long as it can be played.
            c->chunk = g_mix.quickLoadRaw(c->data.data(), Uint32(c->data.size()));
        } else {
            // Returned without being stored under this pitch: a second entry would make Close free
            // the same chunk twice.
            return base;  // plays unpitched rather than not at all
        }
    }
    Mix_Chunk* out = c->chunk;
    chunks_[id] = std::move(c);
    return out;
}

void SdlAudio::Play(int v, const AudioClip& clip, bool loop, float volume, float pitch) {
    if (!Poll()) {
        // Still opening: a loop waits for the output; a short sound is gone by the time it opens.
        if (opener_.joinable() && v >= 0 && v < int(used_.size())) {
            // A newer request on the voice replaces the waiting loop, just as it would cut off a
            // playing one.
            if (loop) waiting_[v] = Waiting{true, clip, volume, pitch, false};
            else waiting_.erase(v);
        }
        return;
    }
    if (!Live(v)) return;
    Mix_Chunk* c = Get(clip, pitch);
    if (!c) return;
    g_mix.haltChannel(v);
    // Set before the start, so that the sound does not begin at the channel's previous volume.
    g_mix.volume(v, MixVolume(volume));
    g_mix.playChannel(v, c, loop ? -1 : 0);
}

void SdlAudio::Stop(int v) {
    waiting_.erase(v);
    if (Live(v)) g_mix.haltChannel(v);
}

void SdlAudio::SetVolume(int v, float volume) {
    // A loop still waiting has no channel playing yet, so the value is stored for StartWaiting to
    // hand to Play.
    if (auto it = waiting_.find(v); it != waiting_.end()) it->second.volume = volume;
    if (Live(v)) g_mix.volume(v, MixVolume(volume));
}

bool SdlAudio::IsPlaying(int v) const {
    if (waiting_.count(v)) return true;  // a loop that starts when the output is ready
    return Live(v) && g_mix.playing(v) != 0;
}

void SdlAudio::PauseVoice(int v, bool paused) {
    if (auto it = waiting_.find(v); it != waiting_.end()) it->second.paused = paused;
    if (!Live(v)) return;
    paused ? g_mix.pause(v) : g_mix.resume(v);
}

bool SdlAudio::IsVoicePaused(int v) const {
    if (auto it = waiting_.find(v); it != waiting_.end()) return it->second.paused;
    return Live(v) && g_mix.paused(v) != 0;
}

void SdlAudio::SetPaused(bool paused) {
    // Remembered even without an output; StartWaiting applies it once there is one.
    paused_ = paused;
    if (!open_) return;
    paused ? g_mix.pause(-1) : g_mix.resume(-1);
}

}  // namespace cb
