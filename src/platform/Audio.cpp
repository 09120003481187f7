/*
 * Keeps the audio requests in memory instead of playing them. Players sit in a map keyed by
 * handle, and sounds sit in a list whose handles are positions plus one.
 */
#include "platform/Audio.h"

namespace rw {

int RecordingAudio::OpenMusic(const std::string& path) {
    // Handles start at 1 and only grow, so a closed handle is never reused and 0 never names a
    // player.
    int h = nextPlayer_++;
    players[h].path = path;
    ++musicOpens;
    return h;
}

void RecordingAudio::PlayMusic(int h) {
    auto it = players.find(h);
    if (it == players.end()) return;
    it->second.playing = true;
    it->second.atEnd = false;
    ++it->second.starts;
}

void RecordingAudio::StopMusic(int h) {
    auto it = players.find(h);
    if (it != players.end()) it->second.playing = false;
}

void RecordingAudio::CloseMusic(int h) {
    // A close is counted only when the handle was open.
    if (players.erase(h)) ++musicCloses;
}

bool RecordingAudio::MusicAtEnd(int h) {
    auto it = players.find(h);
    return it != players.end() && it->second.atEnd;
}

void RecordingAudio::SetMusicVolume(int h, int volume) {
    auto it = players.find(h);
    if (it != players.end()) it->second.volume = volume;
}

int RecordingAudio::LoadSound(const std::string& path) {
    sounds.push_back(path);
    // The new size is the 1-based handle; loading one path twice gives two handles.
    return static_cast<int>(sounds.size());
}

bool RecordingAudio::PlaySound(int sound, int attenuation) {
    if (sound < 1 || sound > static_cast<int>(sounds.size())) return false;
    // Only the latest kMaxPlays (64) are kept, the oldest dropped first, while soundPlaysTotal
    // counts every play.
    if (soundsPlaying.size() >= kMaxPlays) soundsPlaying.erase(soundsPlaying.begin());
    soundsPlaying.push_back({sound, attenuation});
    ++soundPlaysTotal;
    return true;
}

void RecordingAudio::StopSounds() { soundsPlaying.clear(); }

void RecordingAudio::EndPiece(int h) {
    auto it = players.find(h);
    if (it == players.end()) return;
    it->second.playing = false;
    it->second.atEnd = true;
}

const RecordingAudio::Player* RecordingAudio::FindPlayer(const std::string& path, int* handle) const {
    // The map iterates in handle order, so the lowest open handle on that path is returned.
    for (auto& [h, p] : players)
        if (p.path == path) {
            if (handle) *handle = h;
            return &p;
        }
    return nullptr;
}

const RecordingAudio::Player* RecordingAudio::player(int h) const {
    auto it = players.find(h);
    return it == players.end() ? nullptr : &it->second;
}

}  // namespace rw
