// Runtime services: pending touch checks of event movement, the 80 script
// pictures and the two fade covers over the world.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/PictureCanvas.h"
#include "runtime/Pictures.h"

namespace rw {

class TForm1;

// One pending touch check.
struct NPCCheckPoint {
    int32_t x = 0, y = 0, z = 0;
    int32_t event = 0;
};

class Tfunctions {
public:
    explicit Tfunctions(TForm1& form) : form_(form) {}

    std::vector<NPCCheckPoint> touchChecks;
    void ClearTouchChecks() { touchChecks.clear(); }

    // ---- script pictures -----------------------------------------------------
    // Picture numbers follow PictureNumber(). Files come from "picture/";
    // black is transparent.
    void ShowPicture(int32_t n, const std::string& file, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t opacity, int32_t rotation, bool wave);
    void MovePicture(int32_t n, int32_t x, int32_t y, int32_t motion, int32_t opacity);
    void RotatePic(int32_t n, int32_t angle, int32_t opacity);
    // Per frame during play: glides every shown picture by MasterTik and
    // draws it on `pictureCanvas` (when set).
    void DrawPictures();
    // Per frame after the pictures, and on the title screen: the black fade
    // cover, then the white flash cover.
    void DrawCovers();

    // What starting a map's scripts does to the covers: both flags off.
    void ClearCoverFlags() { fadeCover = false; flashCover = false; }
    // What going to the title does: full black, both flags off, so the
    // title comes out of black.
    void TitleFadeIn() { ClearCoverFlags(); fadeLevel = 255; }

    // Saved games: the 80 records in order (15680 bytes).
    void WritePictures(ByteWriter& w) const;
    // Reads the 80 records, then loads each named picture again (names of
    // missing files are cleared). On a short buffer nothing changes.
    bool ReadPictures(ByteReader& r);

    std::array<PictureRecord, kPictureCount + 1> pictures{};   // 1..80; 0 unused
    std::array<PictureImage, kPictureCount + 1> images{};      // the picture slots
    float wavePhase = 0;           // 0..240
    bool picturesChanged = false;
    bool fadeCover = false;        // black
    bool flashCover = false;       // white
    float fadeLevel = 0;           // 0..255
    float flashLevel = 0;

    // Where pictures and covers are drawn; null draws nothing.
    IPictureCanvas* pictureCanvas = nullptr;

private:
    // Loads "picture/" + name into picture n's slot; false when missing or unreadable.
    bool LoadPictureSlot(int n, const std::string& name);
    void CoverStep(bool flag, float& level, uint32_t rgb);

    TForm1& form_;
};

}  // namespace rw
