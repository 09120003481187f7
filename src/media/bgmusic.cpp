/*
 * Plays background music on two channels and sound effects through an IAudio output. PlayMusic
 * moves the current piece to the outgoing channel, opens the new piece at volume zero and sets
 * both fades. UpdateMusic runs each frame: it loops the current piece, steps each channel's volume
 * toward its target and releases the outgoing channel once it is silent. Sounds are loaded from
 * the project's sound folder and played by exact name; the save block keeps only the current name
 * and the last requested volume.
 */
#include "media/bgmusic.h"

#include <algorithm>
#include <cmath>
#include <dirent.h>
#include <limits>

#include "common/Fields.h"
#include "common/FileNames.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "platform/Audio.h"

namespace rw {

namespace {

// Names of the files in `dir` whose extension is `ext` (any letter case).
std::vector<std::string> ListFiles(const std::string& dir, const std::string& ext) {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* ent = readdir(d)) {
            std::string n = ent->d_name;
            // Only the extension is lowercased for the comparison, and the name is kept as found;
            // a name no longer than the extension, such as ".mp3", is skipped.
            if (n.size() > ext.size() && LowerAscii(n.substr(n.size() - ext.size())) == ext) out.push_back(n);
        }
        closedir(d);
    }
    // Sorting makes the list order independent of readdir's order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TBgzene::TBgzene(IAudio* audio, const std::string& basePath) : basePath_(basePath) {
    audio_ = audio;
    if (!audio_) {
        // With no output given, the object keeps its own RecordingAudio, so audio_ is never null
        // after construction.
        ownAudio_ = std::make_unique<RecordingAudio>();
        audio_ = ownAudio_.get();
    }
    LoadSounds();
}

TBgzene::~TBgzene() { ReleaseAll(); }

// The lists hold the names as the game's texts do (Windows-1250).
void TBgzene::FillMusicList(std::vector<std::string>& list) {
    list = ListFiles(ProjectPath("music/"), ".mp3");
    for (std::string& name : list) name = Utf8ToCp1250(name);
}

void TBgzene::LoadSounds() {
    sounds.clear();
    for (const std::string& name : ListFiles(ProjectPath("sound/"), ".wav")) {
        // A sound is played by its exact name, letter case included.
        int h = audio_->LoadSound(ProjectPath("sound/" + name));
        sounds.push_back({Utf8ToCp1250(name), h});
    }
}

void TBgzene::FadeChannel(int c, int target, double seconds) {
    if (c < 0 || c > 1) return;
    MusicChannel& ch = channels[size_t(c)];
    int t = std::clamp(target, 0, 100);
    ch.target = float(t);
    // Also true for NaN, because every comparison with NaN is false.
    if (!(seconds > 0)) {
        // No duration: the next update moves the whole way at once.
        ch.speed = std::numeric_limits<float>::infinity();
        return;
    }
    // Speed is in volume units per millisecond: fading from 0 to 80 over 1 second gives 0.08, so a
    // 16 ms frame moves the volume 1.28.
    ch.speed = float(std::fabs(double(t) - double(ch.volume)) / seconds / 1000.0);
}

void TBgzene::Release(MusicChannel& ch) {
    if (ch.hasPlayer && ch.player) {
        audio_->StopMusic(ch.player);
        audio_->CloseMusic(ch.player);
    }
    ch = MusicChannel{};
}

void TBgzene::ReleaseAll() {
    Release(channels[0]);
    Release(channels[1]);
}

void TBgzene::PlayMusic(std::string name, uint8_t volume) {
    // Stored before the file is checked, so the saved volume follows the request even when nothing
    // plays.
    lastVolume = volume;
    std::string path = ResolveContentPath(basePath_, "music/", name);
    MusicChannel& cur = channels[0];
    MusicChannel& out = channels[1];
    // An empty path never counts as the same piece, so an empty name always goes through the
    // hand-over.
    if (cur.hasPlayer && !path.empty() && cur.file == path) {
        FadeChannel(0, volume, 1.0);
        return;
    }
    currentName.clear();
    // Hand-over: a piece still fading out goes at once; the current one
    // becomes the outgoing piece.
    Release(out);
    // The outgoing channel takes over the current player; channel 0 stays empty until a new file
    // opens.
    out = cur;
    cur = MusicChannel{};
    if (out.hasPlayer && !out.file.empty()) FadeChannel(1, 0, 1.0);

    int v = std::min<int>(volume, 100);
    // With no file, channel 0 stays empty and currentName stays cleared, so only the fade-out
    // runs.
    if (path.empty() || !FileExists(path)) return;

    cur.hasPlayer = true;
    cur.file = path;
    cur.player = audio_->OpenMusic(path);
    audio_->PlayMusic(cur.player);
    // Cut to kNameCapacity so the name fits the save block's name field.
    currentName = name.substr(0, kNameCapacity);
    cur.volume = 0;
    cur.target = float(v);
    FadeChannel(0, v, 1.0);
    audio_->SetMusicVolume(cur.player, v * 10);
}

void TBgzene::SetDeviceVolume(MusicChannel& ch) {
    audio_->SetMusicVolume(ch.player, Round32(ch.volume) * 10);
}

void TBgzene::UpdateMusic(int elapsed) {
    MusicChannel& cur = channels[0];
    // The current piece loops by restarting once the output reports that it has reached the end.
    if (cur.hasPlayer && audio_->MusicAtEnd(cur.player)) {
        audio_->StopMusic(cur.player);
        audio_->PlayMusic(cur.player);
    }
    for (int c = 0; c < 2; ++c) {
        MusicChannel& ch = channels[size_t(c)];
        if (!ch.hasPlayer) continue;
        // The device volume is only set while the volume is still moving.
        if (ch.volume != ch.target) {
            if (std::isinf(ch.speed)) {
                ch.volume = ch.target;
            } else {
                // A negative elapsed time counts as 0, and min or max stops the step exactly at
                // the target.
                float step = float(double(std::max(elapsed, 0)) * double(ch.speed));
                if (ch.volume < ch.target) ch.volume = std::min(ch.volume + step, ch.target);
                else ch.volume = std::max(ch.volume - step, ch.target);
            }
            SetDeviceVolume(ch);
        }
        // The outgoing channel is released once it reaches silence; channel 0 keeps its player
        // even at volume 0.
        if (c == 1 && ch.volume == 0) Release(ch);
    }
}

void TBgzene::PlaySnd(const std::string& name, int volume) {
    int v = std::clamp(volume, 0, 100);
    for (const Sound& s : sounds) {
        // Names are compared exactly, letter case included, and only the first match is played.
        if (s.name != name) continue;
        // Volume 0..100 is mapped to -10000..0: v = 0 gives -10000 and v = 100 gives 0.
        if (s.handle) audio_->PlaySound(s.handle, v * 100 - 10000);
        return;
    }
}

void TBgzene::StopSnd() { audio_->StopSounds(); }

namespace {
// The music's save block: the piece's name and its volume, listed once in
// file order (see common/Fields.h).
struct MusicBlock {
    ShortStr<TBgzene::kNameCapacity> name;
    uint8_t volume = 0;
};
template <class IO, class B>
void MusicBlockFields(IO& io, B& b) {
    // The order of these calls sets the byte layout; reading and writing share this function so
    // they stay in step.
    io.str(b.name, "music name");
    io.u8(b.volume, "music volume");
}
}  // namespace

void TBgzene::WriteSaveBlock(ByteWriter& w) const {
    MusicBlock b;
    b.name.set(currentName);
    b.volume = lastVolume;
    FieldOut<ByteWriter> io{w};
    MusicBlockFields(io, b);
}

void TBgzene::ReadSaveBlock(ByteReader& r) {
    MusicBlock b;
    FieldIn<ByteReader> io{r};
    MusicBlockFields(io, b);
    // On a failed read both members keep their old values, because b is copied in only after this
    // check.
    if (!r.ok()) return;
    currentName = b.name.str();
    lastVolume = b.volume;
}

}  // namespace rw
