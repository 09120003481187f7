/*
 * Lets the author pick one picture of a project folder. Open has the PictureList read the names
 * and select the current one, and the list widget mirrors it. Every row change and every Töröl
 * click feeds the selection back to the PictureList and refreshes the preview. Choose wraps the
 * whole run as one modal call that returns the PictureList's result.
 */
#include "editor/dialogs/GraphicsListDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Text.h"
#include "editor/main/EditorSession.h"

namespace rw {

GraphicsListDialog::GraphicsListDialog(EditorSession& s, QWidget* parent) : QDialog(parent), s_(s) {
    setObjectName(QStringLiteral("TGraphiForm"));
    setWindowTitle(QStringLiteral("Grafika lista"));
    // No close box: the list closes with OK.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    graphics_ = new QListWidget(this);
    graphics_->setObjectName(QStringLiteral("graphics"));
    graphics_->setMinimumWidth(180);
    auto* box = new QGroupBox(QStringLiteral("Előnézet"), this);
    pre_ = new QLabel(box);
    pre_->setObjectName(QStringLiteral("pre"));
    pre_->setFixedSize(160, 160);
    pre_->setScaledContents(true);   // stretched
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(pre_);
    auto* clear = new QPushButton(QStringLiteral("Töröl"), this);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* side = new QVBoxLayout;
    side->addWidget(box);
    side->addStretch();
    side->addWidget(clear);
    side->addWidget(ok);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(graphics_, 1);
    layout->addLayout(side);
    resize(400, 300);

    connect(graphics_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Rows set by Open or Töröl arrive here with filling_ set and are not fed back to the list
        // model.
        if (filling_) return;
        list_.Select(row);
        ShowSelection();
    });
    connect(clear, &QPushButton::clicked, this, [this] {
        // The model is cleared directly, because the row -1 set below is skipped by filling_.
        list_.Clear();
        filling_ = true;
        graphics_->setCurrentRow(-1);
        graphics_->clearSelection();
        filling_ = false;
        ShowSelection();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void GraphicsListDialog::Open(const std::string& pattern, const std::string& folder, const std::string& current) {
    list_.Open(s_.projectFolder(), pattern, folder, current);
    filling_ = true;
    graphics_->clear();
    for (const std::string& n : list_.names()) graphics_->addItem(QString::fromStdString(Cp1250ToUtf8(n)));
    graphics_->setCurrentRow(list_.selected());
    // With no selection the current row is -1, and any remaining highlight is cleared as well.
    if (list_.selected() < 0) graphics_->clearSelection();
    filling_ = false;
    ShowSelection();
}

void GraphicsListDialog::ShowSelection() {
    const std::string path = list_.PreviewPath();
    QPixmap pic;
    // A file Qt cannot read shows black, as a missing one does.
    if (!path.empty() && !pic.load(QString::fromStdString(path))) {
        pic = QPixmap(pre_->size());
        pic.fill(Qt::black);
    }
    pre_->setPixmap(pic);
    // An empty path hides the preview. A path that fails to load shows a black square the size of
    // the label.
    pre_->setVisible(!path.empty());
}

std::string GraphicsListDialog::Choose(EditorSession& s, QWidget* parent, const std::string& pattern,
                                       const std::string& folder, const std::string& current) {
    GraphicsListDialog d(s, parent);
    d.Open(pattern, folder, current);
    d.exec();
    // However the list closed, the selection is the answer.
    return d.result();
}

}  // namespace rw

#include "moc_GraphicsListDialog.cpp"
