/*
 * Bridges the IAudio calls to JavaScript state kept in Module.rw.audio. The constructor builds the
 * audio context and the shared decode and start helpers. Every other call finds a music player or
 * a sample by the integer id that the open or load call returned. Music and sounds draw ids from
 * one counter, so an id is never in both maps, and 0 means failure. Each music player plays
 * through a gain node of its own, while each effect gets a fresh source and gain that sit in the
 * playing list until they end. Volumes become linear gains in C++ before they cross into
 * JavaScript.
 */
#include "web/WebAudio.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace rw {

namespace {

// Module.rw.audio: the context, the players {buffer, gain, source, playing,
// atEnd, wantStart} and the samples {buffer}. Decoding is asynchronous: a
// piece started before its decoding ends starts when it ends.
EM_JS(void, js_audio_init, (), {
    var rw = Module.rw = Module.rw || {};
    var A = rw.audio = {ctx: null, players: {}, sounds: {}, playing: [], next: 1};
    var C = window.AudioContext || window.webkitAudioContext;
    if (C) A.ctx = new C();
    A.decode = function(path, done) {
        // Without a context nothing can decode, and false makes the open or load call return 0.
        if (!A.ctx) return false;
        var bytes;
        // A missing or unreadable file in the virtual file system also yields false, so no
        // JavaScript exception reaches C++.
        try { bytes = FS.readFile(path); } catch (e) { return false; }
        // The view may sit inside a larger buffer, so slicing its own byte range hands
        // decodeAudioData exactly the file. On a decode error, done receives null.
        A.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength),
                              done, function() { done(null); });
        return true;
    };
    A.start = function(p) {
        // Not decoded yet, so the request is remembered and the decode callback in js_music_open
        // starts the player later.
        if (!p.buffer) { p.wantStart = true; return; }
        // The old source's onended is removed before it stops, so its end cannot mark the new
        // playback as ended.
        if (p.source) { p.source.onended = null; try { p.source.stop(); } catch (e) {} }
        var s = A.ctx.createBufferSource();
        s.buffer = p.buffer;
        s.connect(p.gain);
        // Comparing with p.source ignores the end of a source that has since been replaced.
        s.onended = function() { if (p.source === s) { p.playing = false; p.atEnd = true; } };
        p.source = s;
        p.playing = true;
        p.atEnd = false;
        s.start();
    };
});

// The context is resumed only while it is suspended, as browsers keep it until a user gesture.
EM_JS(void, js_audio_resume, (), {
    var A = Module.rw.audio;
    if (A.ctx && A.ctx.state === "suspended") A.ctx.resume();
});

EM_JS(int, js_music_open, (const char* path), {
    var A = Module.rw.audio, id = A.next++;
    if (!A.ctx) return 0;
    var p = {buffer: null, gain: A.ctx.createGain(), source: null, playing: false, atEnd: false, wantStart: false};
    p.gain.connect(A.ctx.destination);
    if (!A.decode(UTF8ToString(path), function(b) {
            // A failed decode leaves buffer null, so later plays only set wantStart.
            if (!b) { p.failed = true; return; }
            p.buffer = b;
            // The players[id] === p test keeps a player closed during its decoding from starting.
            if (p.wantStart && A.players[id] === p) { p.wantStart = false; A.start(p); }
        }))
        return 0;
    A.players[id] = p;
    return id;
});

EM_JS(void, js_music_play, (int id), {
    var p = Module.rw.audio.players[id];
    if (p) Module.rw.audio.start(p);
});

// Clearing wantStart stops a piece that is still decoding from starting later. Because the onended
// handler is removed, stopping never sets atEnd.
EM_JS(void, js_music_stop, (int id), {
    var p = Module.rw.audio.players[id];
    if (!p) return;
    p.wantStart = false;
    if (p.source) { p.source.onended = null; try { p.source.stop(); } catch (e) {} p.source = null; }
    p.playing = false;
});

// After a close, a pending decode finds players[id] no longer p and starts nothing.
EM_JS(void, js_music_close, (int id), {
    var A = Module.rw.audio, p = A.players[id];
    if (!p) return;
    if (p.source) { p.source.onended = null; try { p.source.stop(); } catch (e) {} }
    p.gain.disconnect();
    delete A.players[id];
});

// Only a natural end, through A.start's onended, sets atEnd. An unknown id gives 0.
EM_JS(int, js_music_at_end, (int id), {
    var p = Module.rw.audio.players[id];
    return p && p.atEnd ? 1 : 0;
});

EM_JS(void, js_music_volume, (int id, double gain), {
    var p = Module.rw.audio.players[id];
    if (p) p.gain.gain.value = gain;
});

// A sample keeps no failure flag: if decoding fails, buffer stays null and every play returns 0.
EM_JS(int, js_sound_load, (const char* path), {
    var A = Module.rw.audio, id = A.next++;
    var s = {buffer: null};
    if (!A.decode(UTF8ToString(path), function(b) { s.buffer = b; })) return 0;
    A.sounds[id] = s;
    return id;
});

// The call returns 0 for an unknown or undecoded sample, or while the context is not running, so
// an effect asked for before the first key is dropped rather than queued.
EM_JS(int, js_sound_play, (int id, double gain), {
    var A = Module.rw.audio, s = A.sounds[id];
    if (!s || !s.buffer || A.ctx.state !== "running") return 0;
    var src = A.ctx.createBufferSource(), g = A.ctx.createGain();
    src.buffer = s.buffer;
    g.gain.value = gain;
    src.connect(g);
    g.connect(A.ctx.destination);
    A.playing.push(src);
    src.onended = function() { var i = A.playing.indexOf(src); if (i >= 0) A.playing.splice(i, 1); };
    src.start();
    return 1;
});

// Emptying the list also leaves later onended handlers with nothing to remove.
EM_JS(void, js_sounds_stop, (), {
    var A = Module.rw.audio;
    A.playing.forEach(function(s) { try { s.stop(); } catch (e) {} });
    A.playing = [];
});

}  // namespace

WebAudio::WebAudio() { js_audio_init(); }

void WebAudio::Resume() { js_audio_resume(); }

int WebAudio::OpenMusic(const std::string& path) { return js_music_open(path.c_str()); }
void WebAudio::PlayMusic(int player) { js_music_play(player); }
void WebAudio::StopMusic(int player) { js_music_stop(player); }
void WebAudio::CloseMusic(int player) { js_music_close(player); }
bool WebAudio::MusicAtEnd(int player) { return js_music_at_end(player) != 0; }

// Rounding to the nearest of 128 steps: volume 500 gives (64000+500)/1000 = 64, which is gain 0.5.
// Volumes outside 0..1000 are clamped first.
void WebAudio::SetMusicVolume(int player, int volume) {
    // The desktop mixer's 128 steps of a linear gain.
    const int steps = (std::clamp(volume, 0, 1000) * 128 + 500) / 1000;
    js_music_volume(player, steps / 128.0);
}

int WebAudio::LoadSound(const std::string& path) { return js_sound_load(path.c_str()); }

// Hundredths of a decibel are clamped to -10000..0 and become 10^(mb/2000). For example, -600
// gives 10^-0.3 ≈ 0.50, and any positive value gives 1.
double WebAudio::EffectGain(int attenuation) {
    const int mb = std::clamp(attenuation, -10000, 0);
    return std::pow(10.0, mb / 2000.0);
}

bool WebAudio::PlaySound(int sound, int attenuation) { return js_sound_play(sound, EffectGain(attenuation)) != 0; }

void WebAudio::StopSounds() { js_sounds_stop(); }

}  // namespace rw
