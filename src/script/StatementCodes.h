// Statement codes of prepared scripts.
#pragma once
#include <cstdint>

namespace rw {

// Numbers each kind of prepared statement; the Register*Commands functions map these codes to
// handlers through CommandTable::set, and several codes share one handler that tells them apart by
// c.code.
enum StatementCode : uint32_t {
    CodeEmpty = 0,
    CodeBeginEndif = 2,
    CodeElse = 3,
    CodeMsg = 4,
    CodeSwitchOn = 6, CodeSwitchOff = 7, CodeSwitchToggle = 8,
    CodeVarAdd = 9, CodeVarSub = 10, CodeVarMul = 11, CodeVarDiv = 12, CodeVarMod = 13, CodeVarSet = 14,
    CodeIfSwitchOn = 20, CodeIfSwitchOff = 21,
    CodeIfLessEq = 22, CodeIfLess = 23, CodeIfGreaterEq = 24, CodeIfGreater = 25, CodeIfEqual = 26,
    // From here each name is one more than the one before: CodePlayMusic is 28 and CodeFadeMusic
    // is 29, up to CodeCarryEvent at 72. Adding or moving a name shifts every later code.
    CodeMoveEvent = 27, CodePlayMusic, CodeFadeMusic, CodePanorama, CodeSetupHero, CodeSetHero,
    CodeSetHeroId, CodeCopyEventProp, CodeClearMoves, CodeCameraPosition, CodeCameraLookPosition,
    CodeCameraMode, CodeHide, CodeShow, CodeErase, CodeFixControls, CodeUnfixControls, CodeWait,
    CodePartyAdd, CodePartyRemove, CodeAddItem, CodeExitMenu, CodeEnterMenu, CodeEnableMenu,
    CodeDisableMenu, CodeMsgboxBg, CodeMsgboxPosition, CodeTeleport, CodeCameraTeleport,
    CodeSetEventPlace, CodeFadeout, CodeFadein, CodeFlashout, CodeFlashin, CodeShowPicture,
    CodeMovePicture, CodeRotatePicture, CodeRunSetup, CodeSaveGame, CodeLoadGame, CodePlaySound,
    CodeStopSounds, CodeScreenTone, CodeTitlescreen, CodeCopyEventLight, CodeCarryEvent,
    CodeUnrecognised = 65500,
};

// These pin checkpoints of the implicit numbering, so an insertion or reordering after
// CodeMoveEvent fails to compile.
static_assert(CodeWait == 44);
static_assert(CodeMsgboxBg == 52);
static_assert(CodeRunSetup == 64);
static_assert(CodeCarryEvent == 72);

}  // namespace rw
