#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/Math.h"

namespace cb {

SdlAudio::~SdlAudio() { Close(); }

bool SdlAudio::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    int freq = 0;
    Uint16 fmt = 0;
    Mix_QuerySpec(&freq, &fmt, &outChannels_);
    format_ = fmt;
    channels_ = Mix_AllocateChannels(16);
    used_.assign(size_t(channels_), false);
    open_ = true;
    return true;
}

void SdlAudio::Close() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_)
        if (c->chunk) Mix_FreeChunk(c->chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
}

int SdlAudio::OpenVoice() {
    for (size_t i = 0; i < used_.size(); ++i)
        if (!used_[i]) {
            used_[i] = true;
            return int(i);
        }
    channels_ = Mix_AllocateChannels(channels_ * 2);
    used_.resize(size_t(channels_), false);
    return OpenVoice();
}

void SdlAudio::CloseVoice(int v) {
    if (v < 0 || v >= int(used_.size())) return;
    Mix_HaltChannel(v);
    used_[v] = false;
}

Mix_Chunk* SdlAudio::Get(const AudioClip& clip, float pitch) {
    int key = int(std::lround(pitch * 1000));
    auto id = std::make_pair(clip.file, key);
    if (auto it = chunks_.find(id); it != chunks_.end()) return it->second->chunk;
    auto c = std::make_unique<Chunk>();
    if (key == 1000) {
        c->chunk = Mix_LoadWAV(clip.file.c_str());
        if (!c->chunk) Log::Error("Cannot read the sound " + clip.file + ": " + Mix_GetError());
    } else {
        Mix_Chunk* base = Get(clip, 1.0f);
        // Resampling changes speed and pitch together, as a tape would; 16-bit samples only.
        if (base && (format_ == AUDIO_S16SYS) && pitch > 0.05f) {
            const int16_t* src = reinterpret_cast<const int16_t*>(base->abuf);
            size_t frames = base->alen / (2 * size_t(outChannels_));
            size_t outFrames = size_t(double(frames) / pitch);
            c->data.resize(outFrames * outChannels_ * 2);
            int16_t* dst = reinterpret_cast<int16_t*>(c->data.data());
            for (size_t i = 0; i < outFrames; ++i) {
                double pos = double(i) * pitch;
                size_t i0 = size_t(pos);
                size_t i1 = std::min(i0 + 1, frames - 1);
                double f = pos - double(i0);
                for (int ch = 0; ch < outChannels_; ++ch) {
                    double a = src[i0 * outChannels_ + ch], b = src[i1 * outChannels_ + ch];
                    dst[i * outChannels_ + ch] = int16_t(std::lround(a + (b - a) * f));
                }
            }
            c->chunk = Mix_QuickLoad_RAW(c->data.data(), Uint32(c->data.size()));
        } else {
            return base;  // plays unpitched rather than not at all
        }
    }
    Mix_Chunk* out = c->chunk;
    chunks_[id] = std::move(c);
    return out;
}

void SdlAudio::Play(int v, const AudioClip& clip, bool loop, float volume, float pitch) {
    if (!open_ || v < 0 || v >= channels_) return;
    Mix_Chunk* c = Get(clip, pitch);
    if (!c) return;
    Mix_HaltChannel(v);
    Mix_Volume(v, int(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)));
    Mix_PlayChannel(v, c, loop ? -1 : 0);
}

void SdlAudio::Stop(int v) {
    if (open_ && v >= 0 && v < channels_) Mix_HaltChannel(v);
}

void SdlAudio::SetVolume(int v, float volume) {
    if (open_ && v >= 0 && v < channels_) Mix_Volume(v, int(std::lround(Clamp01(volume) * MIX_MAX_VOLUME)));
}

bool SdlAudio::IsPlaying(int v) const { return open_ && v >= 0 && v < channels_ && Mix_Playing(v) != 0; }

void SdlAudio::PauseVoice(int v, bool paused) {
    if (!open_ || v < 0 || v >= channels_) return;
    paused ? Mix_Pause(v) : Mix_Resume(v);
}

bool SdlAudio::IsVoicePaused(int v) const { return open_ && v >= 0 && v < channels_ && Mix_Paused(v) != 0; }

void SdlAudio::SetPaused(bool paused) {
    if (!open_) return;
    paused ? Mix_Pause(-1) : Mix_Resume(-1);
}

}  // namespace cb
