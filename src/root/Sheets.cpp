// Tile sheets and the sky box of the loaded map.
#include <algorithm>
#include <cstring>

#include "common/Text.h"
#include "render/Render.h"
#include "root/Unit1.h"

namespace rw {

namespace {

// Indexed by sheet kind: 0 chipset, 1 charset, 2 animation.
const char* const kSheetFolders[3] = {"chipset/", "charset/", "animation/"};
constexpr int kSheetSize = 2048;

// A sheet as the world addresses it: 2048 x 2048 pixels, purple see-through.
// A smaller picture keeps its pixels where they are and the rest is
// see-through; a larger one is cut to the square.
Image SheetTexture(const Image& src) {
    Image out(kSheetSize, kSheetSize);
    const int w = std::min(src.width, kSheetSize), h = std::min(src.height, kSheetSize);
    for (int y = 0; y < h; ++y)
        std::memcpy(out.pixel(0, y), src.pixel(0, y), size_t(w) * 4);
    KeyOutColor(out, 128, 0, 128);
    return out;
}

Image BlackPicture() {
    // Fills in the alpha byte of each of the 256 pixels so the picture is opaque; it fills
    // panorama slots that have no file.
    Image img(16, 16);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
    return img;
}

}  // namespace

// kind is 0..2 as in kSheetFolders.
void TForm1::LoadChipset(const std::string& name, int kind) {
    if (kind < 0 || kind > 2) return;
    RenderState& rs = *render;
    // A repeat of the last kind loaded is skipped; LoadMap and FormCreate set sheetKind to 99 so
    // that none of the three is skipped.
    if (kind == ready.sheetKind || name.empty()) return;
    // In play, a sheet whose name is unchanged is kept unless the surface is being rebuilt.
    if (!(flags.editorMode || rs.reloading || name != rs.sheetNames[size_t(kind)])) return;
    ready.textures = false;
    ready.sheetKind = kind;
    const std::string path = play_->ContentPath(kSheetFolders[kind], name);
    Image img;
    int w = 0, h = 0;
    ImageError err{ImageError::Missing};
    // With a device the pixels are loaded; headless, only the file's header is checked.
    const bool ok = !path.empty() && (platform.device ? LoadImageFile(path, img, &err) : ImageFileInfo(path, w, h, &err));
    if (!ok) {
        Message(ImageErrorText(name, err));
        if (!flags.editorMode) {
            // In play a missing or unreadable sheet ends the program.
            EndProgram();
            return;
        }
        // The editor goes on drawing with the sheets it had.
        ready.textures = rs.sheetLoaded[0] && rs.sheetLoaded[1] && rs.sheetLoaded[2];
        return;
    }
    rs.sheetNames[size_t(kind)] = name;
    if (platform.device) {
        Image tex = SheetTexture(img);
        if (kind == 0 && flags.editorMode) EnsureEditorMarkerTile(tex);
        // Opaque tiles are found on the keyed texture, after purple has become see-through.
        rs.opaqueTiles[size_t(kind)] = OpaqueTiles(tex);
        platform.device->SetSheet(kind, &tex);
        rs.scene.Reset();  // which pictures are opaque may have changed
    }
    rs.sheetLoaded[size_t(kind)] = true;
    ready.textures = rs.sheetLoaded[0] && rs.sheetLoaded[1] && rs.sheetLoaded[2];
}

void TForm1::LoadSkyBox() {
    std::array<std::string, 6> names;
    for (size_t i = 0; i < 6; ++i) names[i] = game.world.settings.panorama[i].str();
    LoadSkyBox(names);
}

// Device slots are 1..6 and the arrays 0..5. Each slot is emptied before it is loaded, and skyBox
// turns true only after all six succeed.
void TForm1::LoadSkyBox(const std::array<std::string, 6>& names) {
    RenderState& rs = *render;
    ready.skyBox = false;
    rs.panoramaNames = names;
    for (int i = 1; i <= 6; ++i) {
        const std::string name = Trim(names[size_t(i - 1)]);
        if (platform.device) platform.device->SetPanorama(i, nullptr);
        rs.panoramaLoaded[size_t(i - 1)] = false;
        Image img;
        if (!name.empty()) {
            const std::string path = play_->ContentPath("panorama/", name);
            int w = 0, h = 0;
            ImageError err{ImageError::Missing};
            const bool ok = !path.empty() && (platform.device ? LoadImageFile(path, img, &err) : ImageFileInfo(path, w, h, &err));
            if (!ok) {
                Message("Panorama " + ImageErrorText(name, err));
                // A bad panorama file ends the program, in the editor too, and skyBox stays false.
                EndProgram();
                return;
            }
        } else {
            img = BlackPicture();
        }
        if (platform.device) platform.device->SetPanorama(i, &img);
        rs.panoramaLoaded[size_t(i - 1)] = true;
    }
    ready.skyBox = true;
}

}  // namespace rw
