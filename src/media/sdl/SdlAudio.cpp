/*
 * Plays music and sound effects through SDL2_mixer. The constructor opens a device, falling back
 * to "dummy", and splits 32 mixer channels: four reserved ones, one per open music player, and
 * group 1 holding the rest for effects. Music players are handles into a map, each owning a chunk
 * and a channel. Effects are 1-based indices into a vector of chunks. While no device is open, the
 * playing calls do nothing.
 */
#include "media/sdl/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace rw {

SdlAudio::SdlAudio(const std::string& driver) {
    // A named driver is tried alone, with no fallback to "dummy".
    if (!driver.empty()) {
        TryOpen(driver.c_str());
    } else if (!TryOpen(nullptr)) {
        TryOpen("dummy");
    }
    // With no device open the mixer is never set up, so every later call finds open_ false or an
    // empty player map.
    if (!open_) return;
    Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(kMusicChannels + kEffectChannels);
    // Reserving channels 0..3 keeps them from being chosen by mixer calls that pick a channel
    // themselves. Group 1 (channels 4..31) is where PlaySound looks for a free one.
    Mix_ReserveChannels(kMusicChannels);
    Mix_GroupChannels(kMusicChannels, kMusicChannels + kEffectChannels - 1, 1);
}

bool SdlAudio::TryOpen(const char* driver) {
    // SDL would turn SIGINT/SIGTERM into quit events that nobody reads here,
    // leaving the program deaf to Ctrl+C and kill: keep the default handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The override lasts only for this attempt and is reset right after, so a failed named driver
    // does not stick for the "dummy" retry.
    if (driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    int failed = SDL_InitSubSystem(SDL_INIT_AUDIO);
    if (driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (failed != 0) return false;
    sdlInit_ = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 2048) != 0) {
        // Quitting the subsystem here lets the next TryOpen start from scratch.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlInit_ = false;
        return false;
    }
    open_ = true;
    const char* name = SDL_GetCurrentAudioDriver();
    driver_ = name ? name : "";
    return true;
}

SdlAudio::~SdlAudio() {
    if (open_) {
        // All channels stop before their chunks are freed, so no chunk is freed while it plays.
        Mix_HaltChannel(-1);
        for (auto& [h, m] : music_) Mix_FreeChunk(m.chunk);
        for (Mix_Chunk* c : sounds_) if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (sdlInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::OpenMusic(const std::string& path) {
    if (!open_) return 0;
    // A music player takes the lowest free reserved channel. When all four are taken, 0 is
    // returned, as on a load failure.
    auto free = std::find(channelUsed_.begin(), channelUsed_.end(), false);
    if (free == channelUsed_.end()) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return 0;
    int channel = int(free - channelUsed_.begin());
    *free = true;
    // Handles start at 1 and are never reused, so 0 always means no player.
    int h = nextMusic_++;
    music_[h] = Music{chunk, channel, false, false};
    return h;
}

void SdlAudio::PlayMusic(int player) {
    auto it = music_.find(player);
    if (it == music_.end()) return;
    // Halting first makes a piece that is already playing on this channel restart from its
    // beginning.
    Mix_HaltChannel(it->second.channel);
    if (Mix_PlayChannel(it->second.channel, it->second.chunk, 0) >= 0) {
        it->second.started = true;
        it->second.stopped = false;
    }
}

void SdlAudio::StopMusic(int player) {
    auto it = music_.find(player);
    if (it == music_.end()) return;
    Mix_HaltChannel(it->second.channel);
    it->second.stopped = true;
}

void SdlAudio::CloseMusic(int player) {
    auto it = music_.find(player);
    if (it == music_.end()) return;
    Mix_HaltChannel(it->second.channel);
    Mix_FreeChunk(it->second.chunk);
    channelUsed_[size_t(it->second.channel)] = false;
    music_.erase(it);
}

bool SdlAudio::MusicAtEnd(int player) {
    auto it = music_.find(player);
    if (it == music_.end()) return false;
    const Music& m = it->second;
    // True only after a piece was started and ran out by itself. A stopped or never-started player
    // reads false.
    return m.started && !m.stopped && Mix_Playing(m.channel) == 0;
}

void SdlAudio::SetMusicVolume(int player, int volume) {
    auto it = music_.find(player);
    if (it == music_.end()) return;
    int v = std::clamp(volume, 0, 1000);
    // Scales 0..1000 to 0..128, rounding to nearest: 500 gives (64000+500)/1000 = 64, and 1000
    // gives 128.
    Mix_Volume(it->second.channel, (v * MIX_MAX_VOLUME + 500) / 1000);
}

int SdlAudio::LoadSound(const std::string& path) {
    if (!open_) return 0;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) return 0;
    sounds_.push_back(chunk);
    // The handle is the 1-based position, which leaves 0 free to mean failure.
    return int(sounds_.size());
}

int SdlAudio::EffectVolume(int attenuation) {
    int mb = std::clamp(attenuation, -10000, 0);
    // Hundredths of a decibel, so -2000 is a tenth of the amplitude. For example, -600 gives
    // 10^-0.3 ≈ 0.501, and ×128 that is about 64. -10000 rounds to 0, and 0 or any positive value
    // gives 128.
    double gain = std::pow(10.0, mb / 2000.0);
    return std::clamp(int(std::lround(gain * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

bool SdlAudio::PlaySound(int sound, int attenuation) {
    if (!open_ || sound < 1 || sound > int(sounds_.size())) return false;
    // With every effect channel busy, the sound is dropped and false is returned.
    int channel = Mix_GroupAvailable(1);
    if (channel < 0) return false;
    Mix_Volume(channel, EffectVolume(attenuation));
    return Mix_PlayChannel(channel, sounds_[size_t(sound - 1)], 0) >= 0;
}

void SdlAudio::StopSounds() {
    if (open_) Mix_HaltGroup(1);
}

int SdlAudio::ChannelOf(int player) const {
    auto it = music_.find(player);
    return it == music_.end() ? -1 : it->second.channel;
}

}  // namespace rw
