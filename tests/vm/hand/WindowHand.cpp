// The hand of a user at the real window, for the scenarios of the test machine: loaded with
// LD_PRELOAD into `porukano` on an X server inside the machine, it does what it is told on its
// standard input, one JSON array a line, as a person does it with the mouse and the keyboard
// (events posted to the controls, nothing called behind the windows' backs), and tells on its
// standard output what the screen shows, one line each between "@@" marks:
//   @@window@@                       the main window is up
//   @@box {"text","detail","buttons"}@@  a message box came up (its text, the text under it and
//                                    its buttons' texts)
//   @@done {"step","said"}@@         a step is done; "said" is what a step that reads gives
//   @@error <why>@@                  the hand could not do a step; the program is ended
// The steps:
//   ["pick", LIST, NAME]             a click on the entry NAME of a file list
//   ["open", LIST, PATH]             a double click on the folder PATH of a directory list,
//                                    done once the list shows it as its current folder
//   ["drive", LIST, "a"]             the arrow keys on a drive list until it shows that drive
//   ["press", CONTROL]               a click on a button of the main window
//   ["recovery", N]                  the recovery disk button pressed and choice N clicked
//   ["answer", BUTTON]               a click on the button of that text of the box that is up
//   ["read", CONTROL]                the text of a label, the entries of a list, the lines of a
//                                    drive list (its shown line first)
//   ["until", CONTROL, TEXT]         done once ["read", CONTROL] holds TEXT (at most 60 s)
//   ["grab", FILE]                   the X server's whole screen written to FILE (PNG)
//   ["grab", FILE, "BackupForm"]     only the part of the screen where the main window is
// It links Qt only: it sees the program as the user does, by its windows.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <deque>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kTickMs = 20;
constexpr int kPatienceTicks = 60 * 1000 / kTickMs;

void Tell(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

void Tell(const char* what, const QJsonObject& object) {
    Tell(QByteArray("@@") + what + ' ' + QJsonDocument(object).toJson(QJsonDocument::Compact) +
         "@@\n");
}

[[noreturn]] void Fail(const QString& why) {
    Tell("@@error " + why.toUtf8() + "@@\n");
    _exit(1);
}

QWidget* MainWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->objectName() == QLatin1String("BackupForm")) {
            return top;
        }
    }
    return nullptr;
}

QWidget* Control(const QString& name) {
    QWidget* main = MainWindow();
    QWidget* found = main != nullptr ? main->findChild<QWidget*>(name) : nullptr;
    if (found == nullptr) {
        Fail(QStringLiteral("no control ") + name);
    }
    return found;
}

template <typename T>
T* ControlOf(const QString& name) {
    auto* found = qobject_cast<T*>(Control(name));
    if (found == nullptr) {
        Fail(name + QStringLiteral(" is not the kind of control the step needs"));
    }
    return found;
}

void Post(QWidget* target, QEvent::Type type, const QPoint& at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    const QPointF local(at);
    QCoreApplication::postEvent(target, new QMouseEvent(type, local, target->mapToGlobal(local),
                                                        Qt::LeftButton, held, Qt::NoModifier));
}

void Click(QWidget* target, const QPoint& at) {
    Post(target, QEvent::MouseButtonPress, at);
    Post(target, QEvent::MouseButtonRelease, at);
}

void Click(QWidget* target) {
    Click(target, target->rect().center());
}

void Key(QWidget* target, int key) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// The entry whose text (files) or whose path (folders, Qt::UserRole) is `what`.
QListWidgetItem* Entry(QListWidget* list, const QString& what) {
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* entry = list->item(row);
        if (entry->text() == what || entry->data(Qt::UserRole).toString() == what) {
            return entry;
        }
    }
    return nullptr;
}

QPoint EntryPoint(QListWidget* list, QListWidgetItem* entry) {
    list->scrollToItem(entry);
    return list->visualItemRect(entry).center();
}

// What the user reads off a control.
QJsonArray Read(const QString& name) {
    QWidget* control = Control(name);
    QJsonArray said;
    if (auto* label = qobject_cast<QLabel*>(control)) {
        said.append(label->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        said.append(combo->currentText());
        for (int i = 0; i < combo->count(); ++i) {
            said.append(combo->itemText(i));
        }
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        for (int row = 0; row < list->count(); ++row) {
            said.append(list->item(row)->text());
        }
    } else {
        Fail(QStringLiteral("nothing to read on ") + name);
    }
    return said;
}

QMessageBox* BoxUp() {
    return qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
}

QString Plain(QString text) {
    return text.remove(QLatin1Char('&'));
}

class Hand : public QObject {
  public:
    Hand() {
        ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
        input_ = new QSocketNotifier(0, QSocketNotifier::Read, this);
        connect(input_, &QSocketNotifier::activated, this, [this] { ReadSteps(); });
        qApp->installEventFilter(this);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Tick(); });
        timer->start(kTickMs);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A box is on the screen once something of it was drawn; a grab waits for that.
        if (event->type() == QEvent::Paint) {
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                if (auto* box = qobject_cast<QMessageBox*>(widget->window())) {
                    drawnBox_ = box;
                }
            }
        }
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                QJsonArray buttons;
                for (QAbstractButton* button : box->buttons()) {
                    buttons.append(Plain(button->text()));
                }
                Tell("box", {{"text", box->text()},
                             {"detail", box->informativeText()},
                             {"buttons", buttons}});
            }
        }
        return false;
    }

  private:
    struct Step {
        QJsonArray words;
        // Acts once, then says whether the step is done; a step not done is asked again at the
        // next tick.
        std::function<bool()> until;
        QJsonArray said;
        int ticks = 0;
    };

    void ReadSteps() {
        char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(0, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            pending_.append(buffer, int(got));
        }
        for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
            const QByteArray line = pending_.left(end).trimmed();
            pending_.remove(0, end + 1);
            if (line.isEmpty()) {
                continue;
            }
            const QJsonDocument document = QJsonDocument::fromJson(line);
            if (!document.isArray() || document.array().isEmpty()) {
                Fail(QStringLiteral("not a step: ") + QString::fromUtf8(line));
            }
            steps_.push_back(Start(document.array()));
        }
        Tick();
    }

    Step Start(const QJsonArray& words) {
        const QString verb = words.at(0).toString();
        const QString a = words.at(1).toString();
        const QString b = words.at(2).toString();
        Step step{words, {}, {}, 0};
        if (verb == QLatin1String("pick")) {
            step.until = [a, b] {
                auto* list = ControlOf<QListWidget>(a);
                QListWidgetItem* entry = Entry(list, b);
                if (entry == nullptr) {
                    return false;  // not listed yet
                }
                Click(list->viewport(), EntryPoint(list, entry));
                return true;
            };
        } else if (verb == QLatin1String("open")) {
            step.until = [a, b, clicked = false]() mutable {
                auto* list = ControlOf<QListWidget>(a);
                const QListWidgetItem* current = list->currentItem();
                if (current != nullptr && current->data(Qt::UserRole).toString() == b) {
                    return true;
                }
                if (!clicked) {
                    QListWidgetItem* entry = Entry(list, b);
                    if (entry == nullptr) {
                        return false;
                    }
                    const QPoint at = EntryPoint(list, entry);
                    Click(list->viewport(), at);
                    Post(list->viewport(), QEvent::MouseButtonDblClick, at);
                    Post(list->viewport(), QEvent::MouseButtonRelease, at);
                    clicked = true;
                }
                return false;
            };
        } else if (verb == QLatin1String("drive")) {
            step.until = [a, b] {
                auto* combo = ControlOf<QComboBox>(a);
                const QString wanted = b.toLower() + QLatin1Char(':');
                if (combo->currentText().startsWith(wanted)) {
                    return true;
                }
                int at = -1;
                for (int i = 0; i < combo->count(); ++i) {
                    if (combo->itemText(i).startsWith(wanted)) {
                        at = i;
                    }
                }
                if (at >= 0) {
                    combo->setFocus(Qt::TabFocusReason);
                    Key(combo, at > combo->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
                }
                return false;
            };
        } else if (verb == QLatin1String("press")) {
            step.until = [a] {
                Click(Control(a));
                return true;
            };
        } else if (verb == QLatin1String("recovery")) {
            const int choice = words.at(1).toInt();
            step.until = [choice, pressed = false]() mutable {
                auto* menu = Control(QStringLiteral("RecoveryDiskPush"))->findChild<QMenu*>();
                if (menu == nullptr) {
                    Fail(QStringLiteral("the recovery disk button has no list"));
                }
                if (!pressed) {
                    Click(Control(QStringLiteral("RecoveryDiskPush")));
                    pressed = true;
                    return false;
                }
                if (!menu->isVisible() || choice >= menu->actions().size()) {
                    return false;
                }
                QAction* action = menu->actions().at(choice);
                Click(menu, menu->actionGeometry(action).center());
                return true;
            };
        } else if (verb == QLatin1String("answer")) {
            step.until = [b = a] {
                QMessageBox* box = BoxUp();
                if (box == nullptr || !box->isVisible()) {
                    return false;
                }
                for (QAbstractButton* button : box->buttons()) {
                    if (Plain(button->text()) == b) {
                        Click(button);
                        return true;
                    }
                }
                Fail(QStringLiteral("the box has no button ") + b + QStringLiteral(": ") +
                     box->text());
            };
        } else if (verb == QLatin1String("read") || verb == QLatin1String("until")) {
            const bool waits = verb == QLatin1String("until");
            step.until = [this, a, b, waits] {
                const QJsonArray said = Read(a);
                if (waits && !said.contains(b)) {
                    return false;
                }
                steps_.front().said = said;
                return true;
            };
        } else if (verb == QLatin1String("grab")) {
            step.until = [this, a, b] {
                QMessageBox* box = BoxUp();
                if (box != nullptr && drawnBox_ != box) {
                    return false;
                }
                QScreen* screen = QGuiApplication::primaryScreen();
                QRect part(0, 0, -1, -1);
                if (b == QLatin1String("BackupForm") && MainWindow() != nullptr) {
                    part = MainWindow()->frameGeometry();
                } else if (!b.isEmpty()) {
                    Fail(QStringLiteral("no window ") + b + QStringLiteral(" to grab"));
                }
                if (screen == nullptr ||
                    !screen->grabWindow(0, part.x(), part.y(), part.width(), part.height())
                         .save(a, "PNG")) {
                    Fail(QStringLiteral("the screen could not be grabbed into ") + a);
                }
                return true;
            };
        } else {
            Fail(QStringLiteral("no such step: ") + verb);
        }
        return step;
    }

    void Tick() {
        if (!windowTold_ && MainWindow() != nullptr) {
            windowTold_ = true;
            Tell("@@window@@\n");
        }
        if (!windowTold_ || busy_) {
            return;
        }
        // A step acts inside whatever event loop runs now, a box's own included; one at a time.
        busy_ = true;
        while (!steps_.empty()) {
            Step& step = steps_.front();
            if (!step.until()) {
                if (++step.ticks > kPatienceTicks) {
                    Fail(QStringLiteral("a step did not come about within 60 s: ") +
                         QString::fromUtf8(
                             QJsonDocument(step.words).toJson(QJsonDocument::Compact)));
                }
                break;
            }
            Tell("done", {{"step", step.words}, {"said", step.said}});
            steps_.pop_front();
        }
        busy_ = false;
    }

    QPointer<QMessageBox> drawnBox_;
    QSocketNotifier* input_ = nullptr;
    QByteArray pending_;
    std::deque<Step> steps_;
    bool windowTold_ = false;
    bool busy_ = false;
};

void Install() {
    new Hand;  // lives as long as the program
}

}  // namespace

// Run by QCoreApplication's constructor, before the program's Startup.
Q_COREAPP_STARTUP_FUNCTION(Install)
