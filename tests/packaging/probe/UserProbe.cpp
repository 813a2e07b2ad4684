// A user inside the real program, for the packaging tests: loaded with LD_PRELOAD into an
// installed or built `porukano`, it waits for the main window, presses what PORUKANO_PROBE_PRESS
// names ("F1" on the control that has the focus, "HelpPush" for the ? button), and writes what
// the screen then shows to standard output, one "key=value" line each:
//   focus=<the focused control>        what F1 was pressed on
//   cancel=<Qt's text for Cancel>      the standard button as Qt's translations give it
//   desktop=<desktop file name>        the id the program gives the desktop for its windows
//   viewer=<first line of the page>    the help viewer opened, or
//   box=<text>                         a message box came up instead
// and ends the program. It links Qt only: it sees the program as the user does, by its windows.

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include <unistd.h>

namespace {

void Say(const char* key, const QString& value) {
    std::printf("%s=%s\n", key, value.toUtf8().constData());
}

[[noreturn]] void End(int status) {
    std::fflush(stdout);
    _exit(status);  // at once, as the program's own exit does
}

QWidget* TopLevel(const char* objectName, const QString& title) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() &&
            (objectName == nullptr || top->objectName() == QLatin1String(objectName)) &&
            (title.isEmpty() || top->windowTitle() == title)) {
            return top;
        }
    }
    return nullptr;
}

void Press(QWidget* main) {
    const QString what = qEnvironmentVariable("PORUKANO_PROBE_PRESS", QStringLiteral("F1"));
    if (what == QLatin1String("F1")) {
        QWidget* focus = main->focusWidget() != nullptr ? main->focusWidget() : main;
        Say("focus", focus->objectName());
        QCoreApplication::postEvent(focus,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
        return;
    }
    auto* button = main->findChild<QWidget*>(what);
    if (button == nullptr) {
        Say("error", QStringLiteral("no control ") + what);
        End(1);
    }
    const QPointF at = QRectF(button->rect()).center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(
            button,
            new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                            Qt::NoModifier));
    }
}

// Looks every 50 ms: first for the main window, then for what pressing brought up. A timer
// fires inside a message box's own event loop too, so a box is seen while it waits.
void Watch() {
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [pressed = false, ticks = 0]() mutable {
        if (++ticks > 400) {
            Say("error", QStringLiteral("nothing came up within 20 s"));
            End(1);
        }
        if (!pressed) {
            QWidget* main = TopLevel("BackupForm", {});
            if (main == nullptr) {
                return;
            }
            Say("cancel", QCoreApplication::translate("QPlatformTheme", "Cancel"));
            Say("desktop", QGuiApplication::desktopFileName());
            Press(main);
            pressed = true;
            return;
        }
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            Say("box", box->text());
            End(0);
        }
        // The viewer's title in the language the program installed.
        if (QWidget* viewer =
                TopLevel(nullptr, QCoreApplication::translate("HelpViewer", "ポルカノ ヘルプ"))) {
            if (auto* page = viewer->findChild<QTextBrowser*>()) {
                Say("viewer", page->toPlainText().section(QLatin1Char('\n'), 0, 0));
                End(0);
            }
        }
    });
    timer->start(50);
}

}  // namespace

// Run by QCoreApplication's constructor, before the program's Startup.
Q_COREAPP_STARTUP_FUNCTION(Watch)
