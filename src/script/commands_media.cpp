// Pictures, the fade and flash covers, the sky panorama, music, sound
// effects and the screen tone. Each statement hands its values to the
// service that shows or plays them frame by frame, and ends the step.
#include <string_view>

#include "common/Text.h"
#include "media/bgmusic.h"
#include "media/panoramas.h"
#include "media/scrtone.h"
#include "runtime/Functionform.h"
#include "script/Commands.h"
#include "script/Expressions.h"
#include "script/ScriptUnit.h"
#include "world/World.h"

namespace rw {
namespace {

// A value of a comma list: a number, or 0 when it does not read as one.
int32_t NumberOr0(std::string_view s) { return ReadNumber(s).value_or(0); }

// «fadeout», «fadein», «flashin», «flashout»
void CoverCommand(CommandContext& c) {
    c.result.clear();
    Tfunctions& f = c.host.functions;
    switch (c.code) {
    case CodeFadeout: f.fadeCover = true; break;
    case CodeFadein: f.fadeCover = false; break;
    case CodeFlashin: f.flashCover = true; break;
    default: f.flashCover = false; break;
    }
}

// Expands the bracket argument and the remainder and reads the picture
// number 1..80; anything else is reported and gives nothing.
std::optional<int> PictureArg(CommandContext& c) {
    ExpandQueries(c.engine, c.run, c.arg);
    ExpandQueries(c.engine, c.run, c.result);
    auto n = ReadNumber(TrimView(c.arg));
    if (!n || *n < 1 || *n > kPictureCount) {
        ReportScriptError(c.engine, c.run, Hu("Nincs ilyen kép azonosító: ") + c.arg);
        return std::nullopt;
    }
    return *n;
}

// «show_picture[n] file, x, y, width, height, effect, opacity, rotation»
void ShowPictureCommand(CommandContext& c) {
    auto n = PictureArg(c);
    if (n) {
        auto v = ReadCommaList(c.result, 8);
        c.host.functions.ShowPicture(*n, v[0], NumberOr0(v[1]), NumberOr0(v[2]), NumberOr0(v[3]),
                                      NumberOr0(v[4]), NumberOr0(v[6]), NumberOr0(v[7]), v[5] == "wave");
    }
    c.result.clear();
}

// «move_picture[n] x, y, time, opacity»
void MovePictureCommand(CommandContext& c) {
    auto n = PictureArg(c);
    if (n) {
        auto v = ReadCommaList(c.result, 4);
        c.host.functions.MovePicture(*n, NumberOr0(v[0]), NumberOr0(v[1]), NumberOr0(v[2]), NumberOr0(v[3]));
    }
    c.result.clear();
}

// «rotate_picture[n] angle, opacity»
void RotatePictureCommand(CommandContext& c) {
    auto n = PictureArg(c);
    if (n) {
        auto v = ReadCommaList(c.result, 2);
        c.host.functions.RotatePic(*n, NumberOr0(v[0]), NumberOr0(v[1]));
    }
    c.result.clear();
}

// «panorama[a,b,c,d,e,f]»: six names for the sky box, untrimmed.
void PanoramaCommand(CommandContext& c) {
    const auto names = SplitPanoramaNames(c.result);
    c.result.clear();
    c.host.play.host.LoadSkyBox(names);
}

// «play_music[file, volume]»: volume 100 when it is not a number, taken
// to its low eight bits.
void PlayMusicCommand(CommandContext& c) {
    ExpandQueries(c.engine, c.run, c.arg);
    ExpandQueries(c.engine, c.run, c.result);
    const int32_t volume = ReadNumber(TrimView(c.result)).value_or(100);
    c.result.clear();
    c.host.bgzene.PlayMusic(c.arg, uint8_t(volume & 0xFF));
}

// «fade_music[volume, seconds]». A volume that does not read as a number
// leaves the music as it is; a duration of 0 seconds or less, or one that
// does not read, makes the change at once (in the next frame).
void FadeMusicCommand(CommandContext& c) {
    const auto target = ReadNumber(TrimView(c.arg));
    const int32_t seconds = ReadNumber(TrimView(c.result)).value_or(0);
    c.result.clear();
    if (!target) return;
    c.host.bgzene.FadeChannel(0, *target, double(seconds));
}

// «play_sound[name, volume]»: volume 100 when it is not a number.
void PlaySoundCommand(CommandContext& c) {
    ExpandQueries(c.engine, c.run, c.arg);
    ExpandQueries(c.engine, c.run, c.result);
    const int32_t volume = ReadNumber(TrimView(c.result)).value_or(100);
    c.result.clear();
    c.host.bgzene.PlaySnd(c.arg, volume);
}

// «stop_sounds»
void StopSoundsCommand(CommandContext& c) {
    c.result.clear();
    c.host.bgzene.StopSnd();
}

// «screen_tone[red, green, blue, speed]»
void ScreenToneCommand(CommandContext& c) {
    c.result.clear();
    ExpandQueries(c.engine, c.run, c.arg);
    auto v = ReadCommaList(c.arg, 4);
    c.host.play.tone.SetTone(NumberOr0(v[0]), NumberOr0(v[1]), NumberOr0(v[2]), NumberOr0(v[3]));
}

}  // namespace

void RegisterMediaCommands(CommandTable& t) {
    for (uint32_t code : {CodeFadeout, CodeFadein, CodeFlashout, CodeFlashin}) t.set(code, CoverCommand);
    t.set(CodeShowPicture, ShowPictureCommand);
    t.set(CodeMovePicture, MovePictureCommand);
    t.set(CodeRotatePicture, RotatePictureCommand);
    t.set(CodePanorama, PanoramaCommand);
    t.set(CodePlayMusic, PlayMusicCommand);
    t.set(CodeFadeMusic, FadeMusicCommand);
    t.set(CodePlaySound, PlaySoundCommand);
    t.set(CodeStopSounds, StopSoundsCommand);
    t.set(CodeScreenTone, ScreenToneCommand);
}

}  // namespace rw
