/*
 * Edits one map event through a working copy. OpenOn loads the event into the controls and points
 * the tools at it, and TabChanged swaps page texts between the script box and the copy. Ok builds
 * a full record from the copy, the controls and the tool state and pushes it as one EditEvent. As
 * a map listener the window renumbers itself, closes or refreshes the controls on event notices,
 * and Finish runs on every close to clear the tools' link to the event. filling_ marks control
 * updates made by the code itself, so handlers ignore them.
 */
#include "editor/dialogs/EventWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "common/Text.h"
#include "edit/EditEvent.h"
#include "edit/MapDocument.h"
#include "editor/dialogs/AnimDialog.h"
#include "editor/main/EditorSession.h"
#include "editor/widgets/ScriptBox.h"

namespace rw {

namespace {

QString Utf(const std::string& cp1250) { return QString::fromStdString(Cp1250ToUtf8(cp1250)); }

// Limits the name box; Ok also cuts the converted Windows-1250 name to this many bytes.
constexpr int kNameLimit = 25;

}  // namespace

// The position in this list is the stored trigger number: item k stands for trigger k in Fill,
// eventChanged and TriggerChosen.
const char* const EventWindow::kTriggers[5] = {"Push key", "Hero touch", "Event touch (Hero, Event)",
                                               "Parallel process", "Autostart"};

EventWindow::EventWindow(EditorSession& s, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), s_(s) {
    setObjectName(QStringLiteral("TObjectEditor"));
    setWindowTitle(QStringLiteral("Event szerkesztő"));
    Build();
    connect(this, &QDialog::finished, this, &EventWindow::Finish);
    // Another map, or play mode: the event is no longer the author's.
    connect(&s_, &EditorSession::mapOpened, this, [this] {
        // reject() emits finished, so Finish also runs on these forced closes.
        if (isVisible()) reject();
    });
    connect(&s_, &EditorSession::modeChanged, this, [this](bool editor) {
        if (!editor && isVisible()) reject();
    });
}

EventWindow::~EventWindow() {
    // Unregisters only if OpenOn registered it and the session still has a map to unregister from.
    if (listening_ && s_.started()) s_.map().removeListener(this);
}

void EventWindow::Build() {
    auto* grid = new QGridLayout(this);
    // Left: the name, the setup script, the trigger and the flags.
    auto* left = new QVBoxLayout;
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Név"), this));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("eventname"));
    name_->setMaxLength(kNameLimit);
    nameRow->addWidget(name_);
    left->addLayout(nameRow);
    // Both script boxes get this same callback, which asks the session only when a box calls it,
    // not once here.
    auto context = [this] { return s_.CheckContext(true); };
    left->addWidget(new QLabel(QStringLiteral("Esemény beállító és frissítő"), this));
    setup_ = new ScriptBox(this, QStringLiteral("eventsetup"), QStringLiteral("slineinfo"), QStringLiteral("setupFindings"),
                           context);
    left->addWidget(setup_->edit(), 3);
    left->addWidget(setup_->lineInfo());
    left->addWidget(setup_->findings(), 1);
    left->addWidget(new QLabel(QStringLiteral("Esemény lefutás"), this));
    trigger_ = new QComboBox(this);
    trigger_->setObjectName(QStringLiteral("eventmode"));
    trigger_->setEditable(true);
    // A typed text stays a text: it never becomes an item of the list.
    trigger_->setInsertPolicy(QComboBox::NoInsert);
    for (const char* t : kTriggers) trigger_->addItem(QString::fromLatin1(t));
    left->addWidget(trigger_);
    auto* flags = new QGridLayout;
    // box is a reference to the member pointer, so assigning f.box in the loop sets ignore_,
    // animate_, fixdir_, fly_ and on_.
    struct Flag { QCheckBox*& box; const char* name; const char* caption; };
    const Flag boxes[] = {{ignore_, "ignorebox", "Lépés kihagyása"}, {animate_, "constplayanim", "Animáció ismétlése"},
                          {fixdir_, "fixdir", "Fix irány"},           {fly_, "fly", "Repül"},
                          {on_, "onchk", "ON"}};
    int k = 0;
    for (const Flag& f : boxes) {
        f.box = new QCheckBox(QString::fromUtf8(f.caption), this);
        f.box->setObjectName(QString::fromLatin1(f.name));
        // k / 2 and k % 2 lay the five boxes out in two columns: k = 4 (ON) lands in row 2, column
        // 0.
        flags->addWidget(f.box, k / 2, k % 2);
        ++k;
    }
    left->addLayout(flags);
    grid->addLayout(left, 0, 0);

    // Right: the 20 pages over one script box, and OK.
    auto* right = new QVBoxLayout;
    pages_ = new QTabBar(this);
    pages_->setObjectName(QStringLiteral("Eventpagek"));
    pages_->setExpanding(false);
    pages_->setUsesScrollButtons(true);
    pages_->setDrawBase(true);
    // Narrow tabs, so that all twenty show side by side.
    pages_->setStyleSheet(QStringLiteral(
        "QTabBar::tab { min-width: 10px; padding: 3px 3px; border: 1px solid #a0a0a0; border-bottom: none;"
        " background: #e0e0e0; }"
        " QTabBar::tab:selected { background: white; font-weight: bold; }"));
    // Tab i shows the number i but has index i - 1, which is the index into copy_.pages and page_.
    for (int i = 1; i <= 20; ++i) pages_->addTab(QString::number(i));
    right->addWidget(pages_);
    right->addWidget(new QLabel(QStringLiteral("Esemény szerkesztő"), this));
    script_ = new ScriptBox(this, QStringLiteral("script"), QStringLiteral("lineinfo"), QStringLiteral("scriptFindings"),
                            context);
    right->addWidget(script_->edit(), 4);
    right->addWidget(script_->lineInfo());
    right->addWidget(script_->findings(), 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    right->addLayout(buttons);
    grid->addLayout(right, 0, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    // Connected after the tabs are added, so building the bar calls no TabChanged.
    connect(pages_, &QTabBar::currentChanged, this, &EventWindow::TabChanged);
    connect(ok, &QPushButton::clicked, this, &EventWindow::Ok);
    resize(900, 470);
}

void EventWindow::OpenOn(int index) {
    if (!s_.started()) return;
    ToolState& tools = s_.tools();
    // Does nothing while the animation editor shows, and nothing for an invalid index.
    if (tools.panels.animEditorShown) return;
    if (!s_.map().world().validEvent(index)) return;
    if (!listening_) {
        s_.map().addListener(this);
        listening_ = true;
    }
    // The tools take the event's look, sheet and light while no event is
    // being edited, so that taking them writes into no event (neither the
    // one shown before nor this one); edits from here on are steps of
    // their own.
    tools.panels.eventWindowEvent = -1;
    s_.map().stack().breakMerge();
    const Appearance look = s_.map().world().events[size_t(index)].ap;
    s_.EditTools([&](ToolState& t) { t.tmpl = look; });
    // Only sheets 0 to 2 are brought up; a higher sheet number leaves the shown sheet as it is.
    if (look.sheet <= 2) s_.ShowSheet(look.sheet);
    s_.EditTools([&](ToolState& t) { t.CopySetEvent(index, false); });
    event_ = index;
    tools.panels.eventWindowEvent = index;
    setWindowTitle(QStringLiteral("Event id: %1 - Event Editor").arg(index));
    const NPC& e = s_.map().world().events[size_t(index)];
    // Reads the event again after the tool calls, so the controls show its stored state.
    Fill(e.record(), e.visible);
    show();
    raise();
    activateWindow();
    const QRect r = frameGeometry();
    // Places the animation dialog 10 pixels right of the frame's left edge and 10 pixels below its
    // bottom edge.
    s_.animDialog().ShowAt(QPoint(r.left() + 10, r.bottom() + 10));
    s_.EditTools([](ToolState&) {});   // the cursor hides while the window shows
}

void EventWindow::Fill(const EventRecord& e, bool visible) {
    filling_ = true;
    // copy_ is an NPCPage, so it takes only that part of the record. shown_ keeps the whole
    // record, so eventChanged can compare later notices against it.
    copy_ = e;
    shown_ = e;
    shownVisible_ = visible;
    ignore_->setChecked(e.skipBlockedStep != 0);
    animate_->setChecked(e.alwaysAnimate != 0);
    fixdir_->setChecked(e.fixedFacing != 0);
    fly_->setChecked(e.fly != 0);
    on_->setChecked(visible);
    setup_->setText(e.setupScript);
    // A stored trigger above 4 has no item: the box shows empty text, and TriggerChosen then keeps
    // the stored value.
    if (e.trigger < 5) {
        trigger_->setCurrentIndex(e.trigger);
        trigger_->setEditText(trigger_->itemText(e.trigger));
    } else {
        trigger_->setCurrentIndex(-1);
        trigger_->setEditText(QString());
    }
    name_->setText(Utf(e.name));
    page_ = 0;
    {
        // Blocked so that moving back to tab 0 does not run TabChanged, which would save the old
        // box text into the new copy.
        const QSignalBlocker b(pages_);
        pages_->setCurrentIndex(0);
    }
    script_->setText(copy_.pages[0]);
    filling_ = false;
}

void EventWindow::TabChanged(int index) {
    // Saves the box into the page being left before loading the new one. During Fill nothing is
    // saved, because copy_ has just been replaced.
    if (filling_ || index < 0 || index >= 20) return;
    copy_.pages[size_t(page_)] = script_->text();
    page_ = index;
    script_->setText(copy_.pages[size_t(page_)]);
}

int EventWindow::TriggerChosen() const {
    // Trimmed and compared without case: " hero TOUCH " gives 1.
    const QString typed = trigger_->currentText().trimmed();
    for (int k = 0; k < 5; ++k)
        if (typed.compare(QString::fromLatin1(kTriggers[k]), Qt::CaseInsensitive) == 0) return k;
    const World& w = s_.map().world();
    // Unmatched text keeps the stored trigger, or the trigger last shown if the event is no longer
    // valid.
    return w.validEvent(event_) ? w.events[size_t(event_)].trigger : shown_.trigger;
}

void EventWindow::Ok() {
    const World& w = s_.map().world();
    if (!w.validEvent(event_)) {
        reject();
        return;
    }
    // The stored order: the texts into the working copy, the copy into the
    // event, then the name, the trigger, the look, the flags and the light.
    copy_.setupScript = setup_->text();
    // The current tab's text is saved here because TabChanged saves a page only when the author
    // leaves it.
    copy_.pages[size_t(pages_->currentIndex())] = script_->text();
    // Starts from the stored record, so fields this window does not edit keep their stored values.
    EventRecord next = w.events[size_t(event_)].record();
    // Overwrites only the NPCPage part of next with the working copy; the fields set below come
    // after it.
    static_cast<NPCPage&>(next) = copy_;
    std::string name = Utf8ToCp1250(name_->text().trimmed().toStdString());
    if (name.size() > size_t(kNameLimit)) name.resize(size_t(kNameLimit));
    next.name = name;
    next.trigger = uint8_t(TriggerChosen());
    const ToolState& t = s_.tools();
    next.ap = t.tmpl;
    // A character shape always stores 4 frames, whatever the template's frame count.
    if (next.ap.shape == ShapeCharacter) next.ap.frameCount = 4;
    next.alwaysAnimate = animate_->isChecked();
    next.fixedFacing = fixdir_->isChecked();
    next.fly = fly_->isChecked();
    next.skipBlockedStep = ignore_->isChecked();
    next.light = Rgb{t.light[0], t.light[1], t.light[2]};
    MapDocument& map = s_.map();
    // Breaking the merge on both sides keeps OK a single undo step of its own, not joined to
    // earlier or later edits.
    map.stack().breakMerge();
    map.push(std::make_unique<EditEvent>(map, event_, std::move(next), 0, on_->isChecked()));
    map.stack().breakMerge();
    accept();
}

void EventWindow::Finish() {
    // Runs on every close, by OK, reject, Escape or a forced close, and unlinks the tools from the
    // event.
    event_ = -1;
    if (!s_.started()) return;
    s_.tools().panels.eventWindowEvent = -1;
    s_.animDialog().hide();
    // The empty edit lets the tools refresh now that no event window shows, so the cursor can show
    // again.
    s_.EditTools([](ToolState&) {});
}

void EventWindow::settingChanged(MapSetting what) {
    // A new event list: the numbers no longer name the same events.
    if (what == MapSetting::Events && event_ >= 0) {
        event_ = -1;
        reject();
    }
}

void EventWindow::eventChanged(int index, EventChange what) {
    if (event_ < 0) return;
    if (what == EventChange::Removed) {
        if (index == event_) {
            // The event is gone (deleted, or its creation undone).
            event_ = -1;
            reject();
            return;
        }
        // Removing a lower event shifts the numbers down: while event 5 is edited, removing event
        // 2 makes it 4.
        if (index < event_) --event_;
        setWindowTitle(QStringLiteral("Event id: %1 - Event Editor").arg(event_));
        return;
    }
    if (what == EventChange::Added) {
        // An event added at or before this index pushes it up by one.
        if (index <= event_) ++event_;
        setWindowTitle(QStringLiteral("Event id: %1 - Event Editor").arg(event_));
        return;
    }
    // Notices about other events, or about an index that is no longer valid, change nothing.
    if (index != event_ || !s_.map().world().validEvent(index)) return;
    // The stored fields that changed (an undo or redo of OK) show; what the
    // author typed into the others stays.
    const NPC& e = s_.map().world().events[size_t(index)];
    filling_ = true;
    if (e.name != shown_.name) name_->setText(Utf(e.name));
    if (e.trigger != shown_.trigger) {
        trigger_->setCurrentIndex(e.trigger < 5 ? e.trigger : -1);
        trigger_->setEditText(e.trigger < 5 ? trigger_->itemText(e.trigger) : QString());
    }
    if (e.skipBlockedStep != shown_.skipBlockedStep) ignore_->setChecked(e.skipBlockedStep != 0);
    if (e.alwaysAnimate != shown_.alwaysAnimate) animate_->setChecked(e.alwaysAnimate != 0);
    if (e.fixedFacing != shown_.fixedFacing) fixdir_->setChecked(e.fixedFacing != 0);
    if (e.fly != shown_.fly) fly_->setChecked(e.fly != 0);
    if (e.visible != shownVisible_) on_->setChecked(e.visible);
    if (e.setupScript != shown_.setupScript) setup_->setText(e.setupScript);
    // Changed pages go into the working copy as well, so a later OK stores them. Only the page on
    // show also rewrites the script box.
    for (size_t p = 0; p < 20; ++p) {
        if (e.pages[p] == shown_.pages[p]) continue;
        copy_.pages[p] = e.pages[p];
        if (int(p) == page_) script_->setText(e.pages[p]);
    }
    // Records the new stored state, so the next notice is compared against it.
    shown_ = e.record();
    shownVisible_ = e.visible;
    filling_ = false;
}

}  // namespace rw

#include "moc_EventWindow.cpp"
