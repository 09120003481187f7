// The session's sky box, screen tone and music: what the panorama, tone and
// music dialogs ask of the program, and the watch that keeps the view's sky
// box true to the map's names (an undo of the panorama step too).
#include <QWidget>

#include "common/Text.h"
#include "edit/MapDocument.h"
#include "edit/SetSkyBox.h"
#include "editor/dialogs/KeepInFront.h"
#include "editor/main/EditorSession.h"
#include "editor/main/EditorWindow.h"
#include "media/bgmusic.h"
#include "platform/Image.h"
#include "render/Render.h"
#include "root/Unit1.h"

namespace rw {

namespace {

QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }

struct SkyBoxListener : DocumentListener {
    std::function<void()> reload;
    void settingChanged(MapSetting what) override {
        if (what == MapSetting::Panoramas) reload();
    }
};

}  // namespace

void EditorSession::StartMedia() {
    auto watch = std::make_unique<SkyBoxListener>();
    watch->reload = [this] { ReloadSkyBox(); };
    skyWatch_ = std::move(watch);
    map_->addListener(skyWatch_.get());
    front_ = std::make_unique<KeepInFront>(window_.get(), [this] { return editorMode(); });
}

void EditorSession::StopMedia() {
    front_.reset();
    if (skyWatch_ && map_) map_->removeListener(skyWatch_.get());
    skyWatch_.reset();
}

std::string EditorSession::projectFolder() const { return root_ ? root_->BasePath() : project_; }

std::array<std::string, 6> EditorSession::skyBox() const {
    std::array<std::string, 6> names;
    if (root_)
        for (size_t i = 0; i < 6; ++i) names[i] = root_->game.world.settings.panorama[i].str();
    return names;
}

QString EditorSession::contentFile(const std::string& folder, const std::string& name) const {
    if (!root_) return {};
    const std::string path = root_->playContext().ContentPath(folder, name);
    return path.empty() ? QString() : QString::fromStdString(path);
}

QString EditorSession::UnreadablePicture(const std::array<std::string, 6>& names) const {
    for (const std::string& n : names) {
        const std::string name = Trim(n);
        if (name.empty()) continue;
        const std::string path = root_->playContext().ContentPath("panorama/", name);
        ImageError err{ImageError::Missing};
        Image img;
        if (path.empty() || !LoadImageFile(path, img, &err)) return Utf(ImageErrorText(name, err));
    }
    return {};
}

bool EditorSession::SetSkyBox(const std::array<std::string, 6>& names, QString& reason) {
    if (!tools_ || root_->maps.open.file.empty()) {
        reason = QStringLiteral("nincs megnyitott térkép.");
        return false;
    }
    if (!editorMode()) {
        reason = QStringLiteral("játék közben a panoráma nem állítható.");
        return false;
    }
    // A picture the view cannot load would stop the program when the sky box loads.
    if (QString bad = UnreadablePicture(names); !bad.isEmpty()) {
        reason = QStringLiteral("a panoráma képe nem olvasható: ") + bad;
        return false;
    }
    if (names == skyBox()) return true;   // nothing to undo
    map_->push(std::make_unique<rw::SetSkyBox>(*map_, names));
    return true;
}

void EditorSession::ReloadSkyBox() {
    // Undo and redo reach here too: a picture gone from the disk since keeps
    // the sky box the view shows, and says so.
    const std::array<std::string, 6> names = skyBox();
    if (QString bad = UnreadablePicture(names); !bad.isEmpty()) {
        emit status(QStringLiteral("A panoráma nem tölthető be: ") + bad);
        return;
    }
    WithGl([&] { root_->LoadSkyBox(names); });
    // The frame signature does not see the pictures: draw the next frame anew.
    root_->render->shownValid = false;
}

void EditorSession::SetTone(int red, int green, int blue, int speed) {
    if (root_) root_->game.tone.SetTone(red, green, blue, speed);
}

QStringList EditorSession::musicList() const {
    QStringList list;
    if (root_)
        for (const std::string& n : root_->musicList()) list << Utf(n);
    return list;
}

void EditorSession::PlayMusic(const QString& name, int volume) {
    if (root_) root_->bgzene().PlayMusic(Utf8ToCp1250(name.toStdString()), uint8_t(std::clamp(volume, 0, 255)));
}

void EditorSession::FadeMusic(int volume) {
    if (root_) root_->bgzene().FadeChannel(0, volume, 1.0);
}

}  // namespace rw
