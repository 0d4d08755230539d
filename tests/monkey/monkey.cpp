/*
 * Drives the program as a random user. A zero-interval timer calls Step from whichever event loop
 * is running. Step starts, stops or restarts the program, then hands the open popup, modal dialog,
 * slide show, help window or main window to an On... handler. Handlers pick actions with Pick and
 * Chance and post keys, clicks, wheel turns, moves, commands or file changes as queued calls, so a
 * dialog they open runs its own loop outside Step. Note keeps the last actions in a ring that a
 * failed check quotes. m_heartbeat rises on every step, for the watchdog thread to read.
 */
#include "tests/monkey/monkey.h"

#include <QtTest/qtestkeyboard.h>
#include <QtTest/qtestmouse.h>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <QWhatsThis>
#include <QWheelEvent>

#include "app/graftonapp.h"
#include "app/graftondoc.h"
#include "app/help_window.h"
#include "app/mainframe.h"
#include "chart/bars.h"
#include "dialogs/sshowdlg.h"

namespace {

// Size of the ring of noted actions kept for failure reports; older notes are overwritten.
constexpr std::size_t kRecentEvents = 40;

// The keys of the main window: its shortcuts and a few that mean nothing there.
const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
} kWindowKeys[] = {
    {Qt::Key_Right, Qt::NoModifier},
    {Qt::Key_Left, Qt::NoModifier},
    {Qt::Key_Home, Qt::NoModifier},
    {Qt::Key_End, Qt::NoModifier},
    {Qt::Key_PageUp, Qt::NoModifier},
    {Qt::Key_PageDown, Qt::NoModifier},
    {Qt::Key_O, Qt::ControlModifier},
    {Qt::Key_P, Qt::ControlModifier},
    {Qt::Key_G, Qt::ControlModifier},
    {Qt::Key_Q, Qt::ControlModifier},
    {Qt::Key_F1, Qt::NoModifier},
    {Qt::Key_F1, Qt::ShiftModifier},
    {Qt::Key_F, Qt::AltModifier},
    {Qt::Key_V, Qt::AltModifier},
    {Qt::Key_S, Qt::AltModifier},
    {Qt::Key_H, Qt::AltModifier},
    {Qt::Key_Escape, Qt::NoModifier},
    {Qt::Key_Space, Qt::NoModifier},
    {Qt::Key_Return, Qt::NoModifier},
    {Qt::Key_Tab, Qt::NoModifier},
    {Qt::Key_Up, Qt::NoModifier},
    {Qt::Key_Down, Qt::NoModifier},
    {Qt::Key_Right, Qt::ShiftModifier},
    {Qt::Key_Plus, Qt::ControlModifier},
    {Qt::Key_Minus, Qt::ControlModifier},
    {Qt::Key_0, Qt::ControlModifier},
    {Qt::Key_Left, Qt::ShiftModifier},
    {Qt::Key_Home, Qt::ShiftModifier},
    {Qt::Key_End, Qt::ShiftModifier},
    {Qt::Key_1, Qt::ControlModifier},
    {Qt::Key_2, Qt::ControlModifier},
    {Qt::Key_3, Qt::ControlModifier},
    {Qt::Key_4, Qt::ControlModifier},
    {Qt::Key_C, Qt::ControlModifier},
    {Qt::Key_E, Qt::AltModifier},
    {Qt::Key_T, Qt::AltModifier},
    {Qt::Key_5, Qt::ControlModifier},
    {Qt::Key_6, Qt::ControlModifier},
    {Qt::Key_L, Qt::ControlModifier},
    {Qt::Key_D, Qt::ControlModifier},
    {Qt::Key_F, Qt::ControlModifier},
    {Qt::Key_Slash, Qt::NoModifier},
    {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier},
    {Qt::Key_5, Qt::ControlModifier | Qt::ShiftModifier},
};

// The keys of dialogs, menus and the slide show.
const int kDialogKeys[] = {Qt::Key_Tab,       Qt::Key_Backtab, Qt::Key_Space, Qt::Key_Return,
                           Qt::Key_Escape,    Qt::Key_Up,      Qt::Key_Down,  Qt::Key_Left,
                           Qt::Key_Right,     Qt::Key_Home,    Qt::Key_End,   Qt::Key_PageDown,
                           Qt::Key_Backspace, Qt::Key_Delete,  Qt::Key_0,     Qt::Key_1,
                           Qt::Key_5,         Qt::Key_9,       Qt::Key_A,     Qt::Key_C,
                           Qt::Key_D,         Qt::Key_G,       Qt::Key_L,     Qt::Key_M,
                           Qt::Key_N,         Qt::Key_O,       Qt::Key_P,     Qt::Key_S,
                           Qt::Key_V,         Qt::Key_Minus,   Qt::Key_Period};

// Gives the text a real keyboard would attach to the key. With Control or Alt there is none, so
// the key acts as a shortcut or mnemonic. Digits and letters use the fact that Qt's key codes for
// them equal their upper-case character codes: Key_A with no modifier gives "a", and with Shift
// gives "A". Keys outside the switch get empty text.
QString TextOf(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier)) {
        return {};
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        const QChar letter(key);
        return modifiers & Qt::ShiftModifier ? QString(letter) : QString(letter).toLower();
    }
    switch (key) {
        case Qt::Key_Space:
            return QStringLiteral(" ");
        case Qt::Key_Return:
            return QStringLiteral("\r");
        case Qt::Key_Escape:
            return QStringLiteral("\x1b");
        case Qt::Key_Minus:
            return QStringLiteral("-");
        case Qt::Key_Period:
            return QStringLiteral(".");
        default:
            return {};
    }
}

// Lists the visible top-level widgets of type T. Step uses it to find slide shows and help
// windows, and CheckInvariants uses it to count them.
template <typename T>
QList<T*> VisibleTopLevels() {
    QList<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* typed = qobject_cast<T*>(widget); typed != nullptr && typed->isVisible()) {
            found.append(typed);
        }
    }
    return found;
}

// Labels a widget in notes as its class name, plus "#" and the object name when one is set; null
// gives "none".
std::string NameOf(const QWidget* widget) {
    if (widget == nullptr) {
        return "none";
    }
    std::string name = widget->metaObject()->className();
    if (!widget->objectName().isEmpty()) {
        name += "#" + widget->objectName().toStdString();
    }
    return name;
}

}  // namespace

// m_quotes draws on the same seeded generator, so the files it picks and damages repeat with the
// seed. m_recent gets all its slots up front, so Note can write by index.
Monkey::Monkey(const Options& options) : m_options(options), m_random(options.seed) {
    m_quotes = std::make_unique<MonkeyQuotes>(m_random);
    m_recent.resize(kRecentEvents);
    connect(&m_timer, &QTimer::timeout, this, &Monkey::Step);
}

Monkey::~Monkey() = default;

bool Monkey::Run() {
    // Closing the program's last window must not end exec. The monkey restarts the program after
    // Exit and ends the loop only through QApplication::quit in Step.
    QApplication::setQuitOnLastWindowClosed(false);
    // Replaces the slide show's beep hook with one that does nothing.
    CSlideShowWnd::s_beep = [] {};
    m_end = std::chrono::steady_clock::now() + m_options.duration;
    // With interval 0, Step runs each time an event loop on this thread is idle, including nested
    // loops of dialogs and message boxes.
    m_timer.start(0);
    QApplication::exec();
    m_timer.stop();
    // The run passes only if CheckInvariants recorded no failure.
    return m_failures.empty();
}

// The program is destroyed only from the application's own loop: a dialog's loop that is
// ending still has the program's code on the stack below it.
bool Monkey::AtTopLevel() {
    // 1 is the loop of QApplication::exec itself; any higher level means a dialog's or message
    // box's loop is running above it.
    return QThread::currentThread()->loopLevel() <= 1;
}

bool Monkey::WindingDown() const {
    // A negative maxEvents means no event limit; only the duration then ends the run.
    return std::chrono::steady_clock::now() >= m_end ||
           (m_options.maxEvents >= 0 && m_events >= m_options.maxEvents);
}

// Runs from the event loop, not from a step: a message box at start-up runs its own loop, in
// which the monkey's timer must go on.
void Monkey::StartProgram() {
    // The program is rebuilt from nothing on each start, with the monkey's own config path.
    m_app = std::make_unique<CGraftonApp>(QString::fromStdString(m_config.path()));
    CGraftonApp::StartOptions options;
    options.showSplash = Chance(20);
    if (Chance(80)) {
        options.file = QString::fromStdString(m_quotes->RandomPath());
    }
    Note("start", options.file.toStdString() + (options.showSplash ? " with the splash" : ""));
    const bool started = m_app->InitInstance(options);
    // Cleared whether or not the start worked, so the next Step either drives the program or
    // queues a new start.
    m_starting = false;
    if (!started) {
        Note("start failed");  // the file could not be opened: the program ends, as it would
        m_app.reset();
        return;
    }
    // Printing goes to a file of ours, never to a printer.
    m_app->Printer().setOutputFileName(QString::fromStdString(m_output.File("printed.pdf")));
}

void Monkey::StopProgram() {
    // Leaves What's This mode before the program's windows go, so the next start does not begin
    // inside it.
    QWhatsThis::leaveWhatsThisMode();
    m_app.reset();
    Note("stop");
}

void Monkey::Step() {
    // The watchdog aborts if this count stops changing, so it must rise on every call,
    // winding-down steps included.
    ++m_heartbeat;
    QWidget* popup = QApplication::activePopupWidget();
    QWidget* modal = QApplication::activeModalWidget();
    const QList<CSlideShowWnd*> shows = VisibleTopLevels<CSlideShowWnd>();
    QWidget* show = shows.isEmpty() ? nullptr : shows.first();
    if (WindingDown()) {
        // While winding down, open things are closed one per step, in CloseSomething's order,
        // before the program may be destroyed.
        if (popup != nullptr || modal != nullptr || show != nullptr) {
            CloseSomething(modal, popup, show);
        } else if (m_starting || !AtTopLevel()) {
            return;  // the start-up, or a dialog's loop that is ending, finishes first
        } else if (m_app) {
            StopProgram();
        } else {
            // Reached only once the program is gone; this ends the exec in Run.
            QApplication::quit();
        }
        return;
    }
    // During start-up only what start-up itself raises is answered; the main window may not exist
    // yet.
    if (m_starting) {
        if (popup != nullptr) {
            OnPopup(popup);
        } else if (modal != nullptr) {
            OnModal(modal);
        }
        return;
    }
    if (!m_app) {
        // Set before queuing, so the steps that run until StartProgram does cannot queue a second
        // start.
        m_starting = true;
        QMetaObject::invokeMethod(this, &Monkey::StartProgram, Qt::QueuedConnection);
        return;
    }
    // With nothing open and the frame hidden, the program was exited or closed. Inside a nested
    // loop the step waits until that loop has returned.
    if (popup == nullptr && modal == nullptr && !m_app->Frame().isVisible()) {
        if (AtTopLevel()) {
            StopProgram();  // Exit or Close: the next step starts the program again
        }
        return;
    }
    CheckInvariants();
    const QList<HelpWindow*> helps = VisibleTopLevels<HelpWindow>();
    // Priority goes popup, modal, slide show (most steps), help window (some steps), else the main
    // window, since a popup or modal blocks input to what lies below.
    QWidget* target = popup != nullptr                 ? popup
                      : modal != nullptr               ? modal
                      : show != nullptr && Chance(90)  ? show
                      : !helps.isEmpty() && Chance(15) ? static_cast<QWidget*>(helps.first())
                                                       : &m_app->Frame();
    // Counts steps by the class that received them, as "in " plus the class name.
    ++m_counts[std::string("in ") + target->metaObject()->className()];
    if (target == popup) {
        OnPopup(popup);
    } else if (target == modal) {
        OnModal(modal);
    } else if (target == show) {
        OnSlideShow(show);
    } else if (target != &m_app->Frame()) {
        OnHelpWindow(target);
    } else {
        OnMainWindow();
    }
    // Only steps that dispatch an action count toward maxEvents; start, stop and winding-down
    // steps do not.
    ++m_events;
}

// Checks the popup first, whatever the argument order, because a popup can sit above a modal
// dialog. A QDialog is rejected so its exec returns normally; other modal widgets are closed.
void Monkey::CloseSomething(QWidget* modal, QWidget* popup, QWidget* show) {
    if (popup != nullptr) {
        Note("wind down: close", NameOf(popup));
        popup->close();
    } else if (modal != nullptr) {
        Note("wind down: close", NameOf(modal));
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
        } else {
            modal->close();
        }
    } else if (show != nullptr) {
        Note("wind down: escape", NameOf(show));
        PostKey(show, Qt::Key_Escape);
    }
}

// Of Pick(100)'s values, 0-34 press a key, 35-54 click, 55-62 turn the wheel, 63-77 run a command,
// 78-85 open a file, 86-89 resize, 90-93 damage or repair files, and 94-99 move the mouse. For
// example, 60 gives a wheel turn.
void Monkey::OnMainWindow() {
    CMainFrame& frame = m_app->Frame();
    const int choice = Pick(100);
    if (choice < 35) {
        const auto& key = kWindowKeys[Pick(static_cast<int>(std::size(kWindowKeys)))];
        QWidget* focus = QApplication::focusWidget();
        // Sent to the focus widget when it lies in the main window, as a keyboard would; otherwise
        // to the frame.
        PostKey(focus != nullptr && focus->window() == &frame ? focus : &frame, key.key,
                key.modifiers);
    } else if (choice < 55) {
        // Values 0-6 give the left button, 7-8 the right and 9 the middle.
        const int button = Pick(10);
        PostClick(&frame,
                  button < 7   ? Qt::LeftButton
                  : button < 9 ? Qt::RightButton
                               : Qt::MiddleButton,
                  Chance(15));
    } else if (choice < 63) {
        PostWheel(&frame);
    } else if (choice < 78) {
        TriggerRandomCommand();
    } else if (choice < 86) {
        const QString path = QString::fromStdString(m_quotes->RandomPath());
        Note("open", path.toStdString());
        // Queued so that any message box the open raises runs its loop outside this step.
        QMetaObject::invokeMethod(
            m_app.get(), [app = m_app.get(), path] { app->OpenDocumentFile(path); },
            Qt::QueuedConnection);
    } else if (choice < 90) {
        const QSize size(200 + Pick(1400), 150 + Pick(1050));
        Note("resize", std::to_string(size.width()) + "x" + std::to_string(size.height()));
        frame.resize(size);
    } else if (choice < 94) {
        Note("files", m_quotes->DamageOrRepair());
    } else {
        QWidget* view = frame.centralWidget();
        // std::max keeps Pick's bound at least 1 for a view of zero width or height.
        const QPoint at(Pick(std::max(1, view->width())), Pick(std::max(1, view->height())));
        Note("move", std::to_string(at.x()) + "," + std::to_string(at.y()));
        PostMove(view, at);
    }
}

void Monkey::OnModal(QWidget* modal) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    // Accept and reject are queued, so the dialog's exec returns from its own loop after this step
    // has ended.
    if (auto* files = qobject_cast<QFileDialog*>(modal)) {
        // The file dialog chooses among our directories; it never wanders the disc.
        if (Chance(40)) {
            const QString path = QString::fromStdString(m_quotes->RandomPath());
            Note("file dialog: choose", path.toStdString());
            files->selectFile(path);
            QMetaObject::invokeMethod(files, &QDialog::accept, Qt::QueuedConnection);
        } else {
            Note("file dialog: cancel");
            QMetaObject::invokeMethod(files, &QDialog::reject, Qt::QueuedConnection);
        }
        return;
    }
    // A chosen print goes to the PDF file set in StartProgram.
    if (qobject_cast<QPrintDialog*>(modal) != nullptr) {
        const bool print = Chance(20);
        Note(print ? "print dialog: print" : "print dialog: cancel");
        QMetaObject::invokeMethod(dialog, print ? &QDialog::accept : &QDialog::reject,
                                  Qt::QueuedConnection);
        return;
    }
    const int choice = Pick(100);
    if (choice < 45) {
        RandomKey(modal, true);
    } else if (choice < 75) {
        PostClick(modal, Chance(90) ? Qt::LeftButton : Qt::RightButton, Chance(10));
    } else if (choice < 80) {
        PostWheel(modal);
    } else if (choice < 90 || dialog == nullptr) {
        PostKey(modal->focusWidget() != nullptr ? modal->focusWidget() : modal, Qt::Key_Return);
    } else {
        Note("reject", NameOf(modal));
        QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
}

void Monkey::OnPopup(QWidget* popup) {
    const int choice = Pick(100);
    if (choice < 55) {
        RandomKey(popup, true);
    } else if (choice < 80) {
        PostClick(popup, Qt::LeftButton, false);
    } else {
        PostKey(popup, Qt::Key_Escape);
    }
}

void Monkey::OnSlideShow(QWidget* show) {
    const int choice = Pick(100);
    // Of Pick(100)'s values, 0-7 leave with Escape, 8-29 press Space, 30-79 press a random key,
    // and 80-99 click.
    if (choice < 8) {
        PostKey(show, Qt::Key_Escape);
    } else if (choice < 30) {
        PostKey(show, Qt::Key_Space);
    } else if (choice < 80) {
        RandomKey(show, true);
    } else {
        PostClick(show, Chance(80) ? Qt::LeftButton : Qt::RightButton, false);
    }
}

void Monkey::OnHelpWindow(QWidget* help) {
    if (Chance(15)) {
        Note("close help");
        help->close();
    } else if (Chance(50)) {
        PostWheel(help);
    } else {
        RandomKey(help, true);
    }
}

void Monkey::TriggerRandomCommand() {
    QList<QAction*> enabled;
    for (QAction* action : m_app->Frame().findChildren<QAction*>()) {
        // Separators and submenu entries are left out, because triggering them does nothing
        // useful; only enabled actions are kept.
        if (action->isEnabled() && !action->isSeparator() && !action->menu()) {
            enabled.append(action);
        }
    }
    if (enabled.isEmpty()) {
        return;
    }
    QAction* action = enabled[Pick(static_cast<int>(enabled.size()))];
    Note("command", action->text().toStdString());
    // Queued for the same reason as opening a file: a command that opens a dialog must not run
    // that dialog's loop inside this step.
    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
}

void Monkey::RandomKey(QWidget* target, bool dialog) {
    const int key = dialog ? kDialogKeys[Pick(static_cast<int>(std::size(kDialogKeys)))]
                           : kWindowKeys[Pick(static_cast<int>(std::size(kWindowKeys)))].key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Only letters get Alt, since only letters act as mnemonics. Any key may instead get Shift,
    // which also makes TextOf return upper case.
    if (key >= Qt::Key_A && key <= Qt::Key_Z && Chance(40)) {
        modifiers = Qt::AltModifier;  // a mnemonic
    } else if (Chance(10)) {
        modifiers = Qt::ShiftModifier;
    }
    QWidget* focus = QApplication::focusWidget();
    PostKey(focus != nullptr && focus->window() == target->window() ? focus : target, key,
            modifiers);
}

// Input goes in as the window system's would: into the window, to its focus widget, through
// the shortcut map and past modal dialogs' blocking. Each event is its own queued call, so that
// one that opens a dialog runs that dialog's loop outside the monkey's step.
void Monkey::Deliver(QWidget* window, std::function<void(QWindow*)> event) {
    // The QPointer drops the event when the window is destroyed before the queued call runs.
    QPointer<QWindow> handle = window->window()->windowHandle();
    QMetaObject::invokeMethod(
        this,
        [handle, event] {
            if (handle) {
                event(handle);
            }
        },
        Qt::QueuedConnection);
}

void Monkey::PostKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    QWidget* window = target->window();
    // Popups are not activated, since activating another window would close them.
    if (QApplication::activeWindow() != window && !(window->windowFlags() & Qt::Popup)) {
        window->activateWindow();  // mnemonics and shortcuts work in the active window
    }
    const QString text = TextOf(key, modifiers);
    Note("key", QKeySequence(key | modifiers).toString().toStdString() + " on " + NameOf(target));
    // Press and release are separate queued calls, so whatever the press opens runs before the
    // release arrives.
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        Deliver(window,
                [=](QWindow* handle) { qt_handleKeyEvent(handle, type, key, modifiers, text); });
    }
}

void Monkey::PostClick(QWidget* window, Qt::MouseButton button, bool twice) {
    const QPoint at(Pick(std::max(1, window->width())), Pick(std::max(1, window->height())));
    // childAt serves only to name the widget in the note; the events go to the top-level window at
    // the mapped point.
    QWidget* target = window->childAt(at);
    Note(twice ? "double-click" : "click", NameOf(target != nullptr ? target : window) + " at " +
                                               std::to_string(at.x()) + "," +
                                               std::to_string(at.y()) +
                                               (button == Qt::LeftButton    ? ""
                                                : button == Qt::RightButton ? " right"
                                                                            : " middle"));
    const QPoint inWindow = window->mapTo(window->window(), at);
    const QPoint global = window->mapToGlobal(at);
    // Example: with m_clock at 5000, a double-click stamps 6010, 6020, 6030 and 6040. Its two
    // presses are 20 apart, while the next click starts at least 1000 after the last.
    m_clock += 1000;  // far enough from the last click not to make a double-click of it
    for (int click = 0; click < (twice ? 2 : 1); ++click) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const int time = m_clock += 10;
            // The press reports the button as held; the release reports no button held.
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
            Deliver(window, [=](QWindow* handle) {
                qt_handleMouseEvent(handle, inWindow, global, held, button, type, Qt::NoModifier,
                                    time);
            });
        }
    }
}

void Monkey::PostMove(QWidget* widget, QPoint at) {
    const QPoint inWindow = widget->mapTo(widget->window(), at);
    const QPoint global = widget->mapToGlobal(at);
    const int time = m_clock += 10;
    Deliver(widget, [=](QWindow* handle) {
        qt_handleMouseEvent(handle, inWindow, global, Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
                            Qt::NoModifier, time);
    });
}

void Monkey::PostWheel(QWidget* window) {
    const QPoint at(Pick(std::max(1, window->width())), Pick(std::max(1, window->height())));
    QWidget* target = window->childAt(at);
    if (target == nullptr) {
        target = window;
    }
    const QPoint local = target->mapFrom(window, at);
    // ±120 per notch, times 1 to 3 notches: Pick(2) of 1 and Pick(3) of 2 give 360.
    const int delta = (Pick(2) == 0 ? -120 : 120) * (1 + Pick(3));
    const Qt::KeyboardModifiers modifiers = Chance(20)   ? Qt::ControlModifier
                                            : Chance(20) ? Qt::ShiftModifier
                                                         : Qt::NoModifier;
    Note("wheel", NameOf(target) + " " + std::to_string(delta));
    // Wheel turns have no public way in through the window system; posted to the widget under
    // the mouse, they are dropped, as a blocked window's would be, when a dialog is open above.
    QPointer<QWidget> receiver = target;
    const QPoint global = window->mapToGlobal(at);
    QMetaObject::invokeMethod(
        this,
        [receiver, local, global, delta, modifiers] {
            QWidget* modal = QApplication::activeModalWidget();
            // Dropped when the receiver is gone, or when a modal widget is open that neither
            // contains the receiver nor is its window.
            if (!receiver || (modal != nullptr && !modal->isAncestorOf(receiver) &&
                              modal != receiver->window())) {
                return;
            }
            QWheelEvent wheel(local, global, QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(receiver, &wheel);
        },
        Qt::QueuedConnection);
}

void Monkey::CheckInvariants() {
    const CBars& bars = m_app->Document().Bars();
    const int count = bars.GetSymbolCount();
    const int current = bars.GetCurrentIndex();
    auto fail = [this](const std::string& what) {
        m_failures.push_back(what + "\n  after:\n" + RecentEvents());
        std::fprintf(stderr, "monkey: %s\n", what.c_str());
    };
    // An empty table may hold any current index; a non-empty one must hold one in [0, count).
    if (count < 0 || (count > 0 && (current < 0 || current >= count))) {
        fail("current row " + std::to_string(current) + " outside a table of " +
             std::to_string(count));
    }
    // At most one help window and one slide show may be visible at a time.
    if (const auto helps = VisibleTopLevels<HelpWindow>().size(); helps > 1) {
        fail(std::to_string(helps) + " help windows");
    }
    if (const auto shows = VisibleTopLevels<CSlideShowWnd>().size(); shows > 1) {
        fail(std::to_string(shows) + " slide shows");
    }
}

void Monkey::Note(const std::string& kind, const std::string& detail) {
    // Counts by the part of the kind before any colon: "file dialog: choose" counts under "file
    // dialog".
    ++m_counts[kind.substr(0, kind.find(':'))];
    m_recent[m_recentNext] = kind + (detail.empty() ? "" : " " + detail);
    if (m_options.trace) {
        std::fprintf(stderr, "%lld %s\n", m_events, m_recent[m_recentNext].c_str());
    }
    // Wraps after slot 39, so the oldest note is always at m_recentNext.
    m_recentNext = (m_recentNext + 1) % m_recent.size();
}

std::string Monkey::RecentEvents() const {
    std::string text;
    for (std::size_t i = 0; i < m_recent.size(); ++i) {
        // Reads from m_recentNext onward, giving oldest first. Before 40 notes exist, the
        // unwritten empty slots are skipped.
        const std::string& event = m_recent[(m_recentNext + i) % m_recent.size()];
        if (!event.empty()) {
            text += "    " + event + "\n";
        }
    }
    return text;
}
