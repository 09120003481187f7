/*
 * Shows the session's music list with a volume bar and builds the script line for the chosen
 * piece. Moving the bar rewrites that line and fades the music already playing to the new volume;
 * Play starts the chosen piece at the bar's volume, and Stop plays an empty name at volume 0. All
 * playback goes through the session, and the dialog keeps nothing besides its widgets.
 */
#include "editor/dialogs/MusicDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "common/Text.h"
#include "edit/MusicScript.h"
#include "editor/main/EditorSession.h"

namespace rw {

MusicDialog::MusicDialog(EditorSession& s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName(QStringLiteral("TBgzene"));
    setWindowTitle(QStringLiteral("Bgzene"));
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QStringLiteral("TrackBar1"));
    // Positions 0..10 with a page step of 1, so each click moves one step. The script line gets
    // the raw position, while playback gets it converted by MusicVolumeOf.
    volume_->setRange(0, 10);
    volume_->setPageStep(1);
    volume_->setValue(10);
    volume_->setTickPosition(QSlider::TicksBelow);
    script_ = new QLineEdit(this);
    script_->setObjectName(QStringLiteral("Edit1"));
    // Read-only so the line can be selected and copied but not edited.
    script_->setReadOnly(true);   // for copying
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("zenelista"));
    list_->addItems(s_.musicList());
    auto* play = new QPushButton(QStringLiteral("Play"), this);
    auto* stop = new QPushButton(QStringLiteral("Stop"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Hangerő"), this), 0, 0);
    grid->addWidget(volume_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Script kód"), this), 1, 0);
    grid->addWidget(script_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(play);
    buttons->addWidget(stop);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Zenék"), this));
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(360, 320);

    // With no row chosen, ShowScript returns early and the box keeps its last text.
    connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowScript(); });
    // The fade is sent even when no piece is chosen; only the script line needs a choice.
    connect(volume_, &QSlider::valueChanged, this, [this](int position) {
        ShowScript();
        s_.FadeMusic(MusicVolumeOf(position));
    });
    connect(play, &QPushButton::clicked, this, [this] {
        // With no piece chosen, Play does nothing.
        if (!Chosen().isEmpty()) s_.PlayMusic(Chosen(), MusicVolumeOf(volume_->value()));
    });
    connect(stop, &QPushButton::clicked, this, [this] { s_.PlayMusic(QString(), 0); });
}

QString MusicDialog::Chosen() const {
    // A current row of -1 means nothing is chosen, and the result is empty.
    const QListWidgetItem* item = list_->currentRow() >= 0 ? list_->currentItem() : nullptr;
    return item ? item->text() : QString();
}

void MusicDialog::ShowScript() {
    const QString name = Chosen();
    if (name.isEmpty()) return;
    // The name goes to the script builder in cp1250 and the line comes back to UTF-8 for the box;
    // at position 7 the line is built from 7, not from the converted volume.
    const std::string line = PlayMusicScript(Utf8ToCp1250(name.toStdString()), volume_->value());
    script_->setText(QString::fromStdString(Cp1250ToUtf8(line)));
}

}  // namespace rw

#include "moc_MusicDialog.cpp"
