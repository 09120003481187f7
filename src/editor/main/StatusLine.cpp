/*
 * Shows the session's state in the window's status bar. A stretching hint label takes the
 * session's status messages, and a permanent info label is rebuilt by Refresh from the map name,
 * cursor, facing, shape and side, sheet selection and mode. Refresh runs on tool, dirty and mode
 * changes and after each map opens; a map opening also clears the hint.
 */
#include "editor/main/StatusLine.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "editor/main/EditorSession.h"
#include "editor/main/ToolPanel.h"

namespace rw {

StatusLine::StatusLine(EditorSession& s, QMainWindow* window) : QObject(window), s_(s) {
    QStatusBar* bar = window->statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    hint_ = new QLabel(bar);
    hint_->setObjectName(QStringLiteral("statusHint"));
    info_ = new QLabel(bar);
    info_->setObjectName(QStringLiteral("statusInfo"));
    bar->addWidget(hint_, 1);
    bar->addPermanentWidget(info_);
    connect(&s_, &EditorSession::toolsChanged, this, &StatusLine::Refresh);
    connect(&s_, &EditorSession::dirtyChanged, this, &StatusLine::Refresh);
    connect(&s_, &EditorSession::modeChanged, this, &StatusLine::Refresh);
    connect(&s_, &EditorSession::mapOpened, this, [this] {
        hint_->clear();
        Refresh();
    });
    // A status text stays in the hint until the next status or map opening.
    connect(&s_, &EditorSession::status, hint_, &QLabel::setText);
}

void StatusLine::Refresh() {
    // Nothing is shown before the session has started.
    if (!s_.started()) return;
    const ToolState& t = s_.tools();
    const CursorCell c = s_.cursor();
    const QString map = s_.mapName().isEmpty() ? QStringLiteral("nincs térkép") : s_.mapName();
    static const char* const kSheets[3] = {"chipset", "charset", "animáció"};
    // A sheet kind outside 0 to 2 shows as "nincs lap".
    const QString sheet = t.sheet >= 0 && t.sheet <= 2 ? QString::fromUtf8(kSheets[t.sheet]) : QStringLiteral("nincs lap");
    QStringList parts;
    parts << map << QStringLiteral("Z %1, X %2, Y %3").arg(c.z).arg(c.x).arg(c.y)
          << QStringLiteral("irány %1").arg(s_.facing())
          << QString::fromUtf8(ShapeItemName(t.shape - 1)) + QStringLiteral(", oldal: ") + QString::fromUtf8(SideName(t.side))
          << sheet + QStringLiteral(" (%1,%2)-(%3,%4)").arg(t.sel.x1).arg(t.sel.y1).arg(t.sel.x2).arg(t.sel.y2);
    // Play mode shows "játék mód" instead of the saved state; with no map open neither part is
    // shown.
    if (!s_.editorMode()) parts << QStringLiteral("játék mód");
    else if (!s_.mapName().isEmpty()) parts << (s_.mapDirty() ? QStringLiteral("nincs mentve") : QStringLiteral("mentve"));
    info_->setText(parts.join(QStringLiteral("  |  ")));
}

}  // namespace rw

#include "moc_StatusLine.cpp"
