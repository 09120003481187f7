/*
 * Every kInterval milliseconds the timer calls Tick. Tick does nothing unless mainActive reports
 * the main window active. It stops the timer once editorMode_ returns false; otherwise it calls
 * bringForward on each visible top-level window named in Windows(). Both hooks are public fields,
 * set to defaults in the constructor.
 */
#include "editor/dialogs/KeepInFront.h"

#include <QApplication>
#include <QWidget>

namespace rw {

const QStringList& KeepInFront::Windows() {
    static const QStringList names = {QStringLiteral("Tmapeditor"), QStringLiteral("Tpanoramaset"),
                                      QStringLiteral("TGraphiForm"), QStringLiteral("Thosform"),
                                      QStringLiteral("Ttargylistak")};
    return names;
}

KeepInFront::KeepInFront(QWidget* main, std::function<bool()> editorMode, QObject* parent)
    : QObject(parent), main_(main), editorMode_(std::move(editorMode)) {
    mainActive = [this] { return main_ && main_->isActiveWindow(); };
    bringForward = [](QWidget* w) { w->raise(); };
    timer_.setInterval(kInterval);
    connect(&timer_, &QTimer::timeout, this, &KeepInFront::Tick);
    timer_.start();
}

void KeepInFront::Tick() {
    if (!mainActive()) return;
    if (!editorMode_()) {
        timer_.stop();
        return;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Windows are raised in the list's order, so the last visible one in the list ends up on top.
    for (const QString& name : Windows())
        for (QWidget* w : windows)
            if (w->objectName() == name && w->isVisible()) bringForward(w);
}

}  // namespace rw

#include "moc_KeepInFront.cpp"
