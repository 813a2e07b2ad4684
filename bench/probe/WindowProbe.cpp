// The benchmark's user inside the real program on a real X server: loaded with LD_PRELOAD into
// `porukano` started under Xvfb, it does what a person does with the mouse (posted mouse events,
// nothing called behind the windows' backs) and writes what it timed to standard output, one
// "key=value" line each.
//
// The program starts in C:\SRC, where DATA.BIN lies. The probe clicks DATA.BIN in the file list,
// opens C:\ and then C:\PIECES in the target list and presses Start, which starts the clock, and
// stops it when the closing message shows. Onto a fixed drive no disk is asked for; should a prompt
// for disk 1 come all the same, the clock starts again at its OK, so that the time a person takes
// to set a disk is never counted. Then it
// switches to assembling, opens C:\PIECES in the source list, clicks DATA.pkn, opens C:\OUT in
// the target list and does the same. Last it presses the exit button.
//
// For each of the two it reports (prefix "split." / "assemble."): seconds from Start (or from the
// OK at disk 1) to the closing message, and to that message on the screen (its box's first paint
// done and taken by the X server: the probe answers the box only then), the program's CPU seconds
// and the X server's over that time, the seconds spent in syncs and in CRC-32 (bench/CallTimes.h),
// how many paints the progress window's widgets got, how many of them were paints of the percentage
// and of the bar, how many different successive percentages and bar widths reached a paint, and how
// often the bar changed its width.
//
// PORUKANO_BENCH_PROGRESS=hidden turns off the redraws of the percentage and the bar (their
// widgets' updates disabled): the same run without drawing them, to show what drawing them
// costs. It is a measurement of the benchmark, never what the program does.

#include "bench/CallTimes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using porukano::bench::CallTimes;
using porukano::bench::ReadCallTimes;

void Say(const QString& key, const QString& value) {
    std::printf("%s=%s\n", key.toUtf8().constData(), value.toUtf8().constData());
    std::fflush(stdout);
}

void Say(const QString& key, double value) {
    Say(key, QString::number(value, 'f', 6));
}

[[noreturn]] void Fail(const QString& why) {
    Say(QStringLiteral("error"), why);
    _exit(1);
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The X server of our display, found among the processes by its command line: the one whose
// arguments include the display's name (xvfb-run starts "Xvfb :99 ...").
pid_t FindXServer() {
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) {
        return -1;
    }
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid) {
            continue;
        }
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QList<QByteArray> args = cmdline.readAll().split('\0');
        if (args.isEmpty() || !args.first().endsWith("Xvfb")) {
            continue;
        }
        for (const QByteArray& arg : args) {
            if (arg == display.toUtf8()) {
                return pid;
            }
        }
    }
    return -1;
}

// CPU seconds of process `pid` so far (utime + stime of /proc/pid/stat), or -1.
double CpuSecondsOf(pid_t pid) {
    if (pid < 0) {
        return -1;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray text = stat.readAll();
    // The command name may hold blanks; the fields after it are counted from its ")".
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return -1;
    }
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

// Returns once the X server has taken every request the program sent it so far: a round trip
// on the program's own connection (Qt's xcb plugin has libxcb loaded already). False off X.
bool SyncWithXServer() {
    struct Cookie {
        unsigned int sequence;
    };
    using Ask = Cookie (*)(void*);
    using Answer = void* (*)(void*, Cookie, void**);
    static const auto ask = reinterpret_cast<Ask>(dlsym(RTLD_DEFAULT, "xcb_get_input_focus"));
    static const auto answer =
        reinterpret_cast<Answer>(dlsym(RTLD_DEFAULT, "xcb_get_input_focus_reply"));
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (ask == nullptr || answer == nullptr || x11 == nullptr || x11->connection() == nullptr) {
        return false;
    }
    void* connection = x11->connection();
    void* error = nullptr;
    void* reply = answer(connection, ask(connection), &error);
    std::free(reply);
    std::free(error);
    return reply != nullptr;
}

QWidget* TopLevel(const QString& objectName) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->objectName() == objectName) {
            return top;
        }
    }
    return nullptr;
}

template <typename T>
T* Control(const char* name) {
    QWidget* main = TopLevel(QStringLiteral("BackupForm"));
    T* found = main != nullptr ? main->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (found == nullptr) {
        Fail(QStringLiteral("no control ") + QString::fromLatin1(name));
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

// A click on the list entry whose text (files) or whose path (folders, Qt::UserRole) is `what`.
QListWidgetItem* Entry(QListWidget* list, const QString& what) {
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* entry = list->item(row);
        if (entry->text() == what || entry->data(Qt::UserRole).toString() == what) {
            return entry;
        }
    }
    return nullptr;
}

bool ClickEntry(const char* listName, const QString& what, bool twice) {
    auto* list = Control<QListWidget>(listName);
    QListWidgetItem* entry = Entry(list, what);
    if (entry == nullptr) {
        return false;
    }
    list->scrollToItem(entry);
    const QPoint at = list->visualItemRect(entry).center();
    Click(list->viewport(), at);
    if (twice) {
        Post(list->viewport(), QEvent::MouseButtonDblClick, at);
        Post(list->viewport(), QEvent::MouseButtonRelease, at);
    }
    return true;
}

// The folder a directory list shows as its current one.
QString OpenFolder(const char* listName) {
    auto* list = Control<QListWidget>(listName);
    const QListWidgetItem* current = list->currentItem();
    return current != nullptr ? current->data(Qt::UserRole).toString() : QString();
}

QString LabelText(const char* name) {
    return Control<QLabel>(name)->text();
}

// What one timed operation saw.
struct Stretch {
    QString name;     // "split" / "assemble"
    QString closing;  // its closing message
    bool running = false;
    bool done = false;
    bool askedForDisk = false;  // the clock started again at the OK at disk 1
    Clock::time_point begin;
    Clock::time_point shown;  // the closing message's box shown
    double cpuAtBegin = 0;
    double xAtBegin = 0;
    CallTimes callsAtBegin;
    int paints = 0;
    int percentPaints = 0;
    int barPaints = 0;
    int percentStates = 0;
    int barStates = 0;
    int barResizes = 0;
    QString lastPercent;
    int lastBarWidth = -1;
};

class Probe : public QObject {
  public:
    Probe() {
        hidden_ = qEnvironmentVariable("PORUKANO_BENCH_PROGRESS") == QLatin1String("hidden");
        xServer_ = FindXServer();
        split_.name = QStringLiteral("split");
        split_.closing = QStringLiteral("ファイルの分割を終了しました");
        assemble_.name = QStringLiteral("assemble");
        assemble_.closing = QStringLiteral("ファイルの組立てを終了しました");
        BuildScript();
        qApp->installEventFilter(this);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { Tick(); });
        timer->start(20);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget == nullptr) {
            return false;
        }
        if (event->type() == QEvent::Paint && closingBox_ != nullptr &&
            widget->window() == closingBox_.data() && !closingPainted_) {
            // After the whole paint and its flush to the X server, which follow in this pass.
            closingPainted_ = true;
            QTimer::singleShot(0, this, [this] { ClosingOnScreen(); });
        }
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(widget)) {
                BoxShown(box);
            } else if (widget->objectName() == QLatin1String("ExecForm") && hidden_) {
                for (const char* name : {"ProcessLabel", "ProcessShape"}) {
                    if (auto* child = widget->findChild<QWidget*>(QString::fromLatin1(name))) {
                        child->setUpdatesEnabled(false);
                    }
                }
            }
        }
        Stretch* now = Running();
        if (now == nullptr || widget->window()->objectName() != QLatin1String("ExecForm")) {
            return false;
        }
        const QString name = widget->objectName();
        if (event->type() == QEvent::Paint) {
            ++now->paints;
            if (name == QLatin1String("ProcessLabel")) {
                ++now->percentPaints;
                const QString text = static_cast<QLabel*>(widget)->text();
                if (text != now->lastPercent) {
                    ++now->percentStates;
                    now->lastPercent = text;
                }
            } else if (name == QLatin1String("ProcessShape")) {
                ++now->barPaints;
                if (widget->width() != now->lastBarWidth) {
                    ++now->barStates;
                    now->lastBarWidth = widget->width();
                }
            }
        } else if (event->type() == QEvent::Resize && name == QLatin1String("ProcessShape")) {
            ++now->barResizes;
        }
        return false;
    }

  private:
    Stretch* Running() {
        if (split_.running) {
            return &split_;
        }
        if (assemble_.running) {
            return &assemble_;
        }
        return nullptr;
    }

    // Each step acts or waits; it returns true when the next one may run.
    void BuildScript() {
        auto wait = [](std::function<bool()> until) { return until; };
        auto act = [](std::function<void()> what) {
            return [what] {
                what();
                return true;
            };
        };
        auto clickEntry = [](const char* list, QString what, bool twice) {
            return [list, what, twice] {
                if (!ClickEntry(list, what, twice)) {
                    Fail(QStringLiteral("no entry %1 in %2").arg(what, QString::fromLatin1(list)));
                }
                return true;
            };
        };
        auto openFolder = [&](const char* list, QString folder) {
            script_.push_back(clickEntry(list, folder, true));
            script_.push_back(wait([list, folder] { return OpenFolder(list) == folder; }));
        };
        auto start = [this](Stretch* stretch) {
            return [this, stretch] {
                ::sync();  // what came before is not written out on the operation's time
                current_ = stretch;
                Begin(*stretch);
                Click(Control<QWidget>("StartPush"));
                return true;
            };
        };

        script_.push_back(wait([] { return TopLevel(QStringLiteral("BackupForm")) != nullptr; }));
        // Split: DATA.BIN from C:\SRC, where the program started, into C:\PIECES.
        script_.push_back(clickEntry("SourceFile", QStringLiteral("DATA.BIN"), false));
        script_.push_back(wait([] { return LabelText("FileNameLabel") == "DATA.BIN"; }));
        openFolder("DistnateDir", QStringLiteral("C:\\"));
        openFolder("DistnateDir", QStringLiteral("C:\\PIECES"));
        script_.push_back(start(&split_));
        script_.push_back(wait([this] { return split_.done && Quiet(); }));
        // Assemble: DATA.pkn from C:\PIECES into C:\OUT.
        script_.push_back(act([] { Click(Control<QWidget>("RestorePush")); }));
        script_.push_back(wait([] { return LabelText("BackupModeLabel") == "組立"; }));
        openFolder("SourceDir", QStringLiteral("C:\\"));
        openFolder("SourceDir", QStringLiteral("C:\\PIECES"));
        script_.push_back(clickEntry("SourceFile", QStringLiteral("DATA.pkn"), false));
        script_.push_back(wait([] { return LabelText("FileNameLabel") == "DATA.BIN"; }));
        openFolder("DistnateDir", QStringLiteral("C:\\"));
        openFolder("DistnateDir", QStringLiteral("C:\\OUT"));
        script_.push_back(start(&assemble_));
        script_.push_back(wait([this] { return assemble_.done && Quiet(); }));
        script_.push_back(act([this] {
            Report(split_);
            Report(assemble_);
            Say(QStringLiteral("end"), QStringLiteral("ok"));
            // The exit button ends the program at once; should it not, the probe does.
            QTimer::singleShot(5000, [] { _exit(0); });
            Click(Control<QWidget>("ExitPush"));
        }));
    }

    // No box up and the progress window gone: the operation has left.
    static bool Quiet() {
        return QApplication::activeModalWidget() == nullptr &&
               TopLevel(QStringLiteral("ExecForm")) == nullptr;
    }

    void Tick() {
        if (elapsed_.isValid() && elapsed_.elapsed() > 900000) {
            Fail(QStringLiteral("the run took longer than 15 minutes"));
        }
        if (!elapsed_.isValid()) {
            elapsed_.start();
        }
        // A step that waits while a box is up would see the box's own event loop: only the
        // boxes' handler acts then.
        while (next_ < script_.size() && QApplication::activeModalWidget() == nullptr) {
            if (!script_[next_]()) {
                return;
            }
            ++next_;
        }
    }

    void BoxShown(QMessageBox* box) {
        const QString text = box->text();
        QPointer<QMessageBox> shown(box);
        if (current_ != nullptr && current_->running && text == current_->closing) {
            Stretch& s = *current_;
            const auto end = Clock::now();
            const CallTimes calls = ReadCallTimes() - s.callsAtBegin;
            s.running = false;
            s.done = true;
            Say(s.name + QStringLiteral(".seconds"),
                std::chrono::duration<double>(end - s.begin).count());
            Say(s.name + QStringLiteral(".cpu"), CpuSeconds() - s.cpuAtBegin);
            const double x = CpuSecondsOf(xServer_);
            Say(s.name + QStringLiteral(".xserver_cpu"), x >= 0 ? x - s.xAtBegin : -1);
            Say(s.name + QStringLiteral(".sync_seconds"), calls.sync.seconds);
            Say(s.name + QStringLiteral(".syncs"), double(calls.sync.calls));
            Say(s.name + QStringLiteral(".crc_seconds"), calls.crc.seconds);
            Say(s.name + QStringLiteral(".crc_bytes"), double(calls.crc.bytes));
            s.shown = end;
            // OK once the box is on the screen (or after five seconds without a paint of it).
            closingBox_ = box;
            closingPainted_ = false;
            QTimer::singleShot(5000, box, [this] {
                if (!closingPainted_) {
                    closingPainted_ = true;
                    ClosingOnScreen();
                }
            });
            return;
        } else if (current_ != nullptr && current_->running && !current_->askedForDisk &&
                   text.startsWith(QStringLiteral("ディスク #1 "))) {
            Stretch* s = current_;
            s->askedForDisk = true;
            connect(box, &QMessageBox::buttonClicked, this, [this, s, shown](QAbstractButton* b) {
                if (shown && shown->buttonRole(b) == QMessageBox::AcceptRole) {
                    Begin(*s);
                }
            });
        } else {
            Say(QStringLiteral("box"), text);
            if (current_ == nullptr || !current_->running) {
                Fail(QStringLiteral("an unexpected message: ") + text);
            }
        }
        // OK, as soon as the box can take a click.
        QTimer::singleShot(0, box, [shown] {
            if (shown == nullptr) {
                return;
            }
            QAbstractButton* ok = shown->button(QMessageBox::Ok);
            if (ok == nullptr) {
                Fail(QStringLiteral("a box without OK: ") + shown->text());
            }
            Click(ok);
        });
    }

    // The closing message's box has been painted and the X server has the paint: the time from
    // the clock's start to now is the time until a person sees the message.
    void ClosingOnScreen() {
        const bool synced = SyncWithXServer();
        const auto now = Clock::now();
        Stretch& s = *current_;
        Say(s.name + QStringLiteral(".on_screen_seconds"),
            synced ? std::chrono::duration<double>(now - s.begin).count() : -1.0);
        Say(s.name + QStringLiteral(".shown_to_screen_seconds"),
            synced ? std::chrono::duration<double>(now - s.shown).count() : -1.0);
        QPointer<QMessageBox> box = closingBox_;
        closingBox_ = nullptr;
        if (box != nullptr) {
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            if (ok == nullptr) {
                Fail(QStringLiteral("a box without OK: ") + box->text());
            }
            Click(ok);
        }
    }

    // The clock and the counters of `s` start now.
    void Begin(Stretch& s) {
        s.paints = s.percentPaints = s.barPaints = 0;
        s.cpuAtBegin = CpuSeconds();
        s.xAtBegin = CpuSecondsOf(xServer_);
        s.callsAtBegin = ReadCallTimes();
        s.running = true;
        s.begin = Clock::now();
    }

    void Report(const Stretch& s) {
        Say(s.name + QStringLiteral(".paints"), double(s.paints));
        Say(s.name + QStringLiteral(".percent_paints"), double(s.percentPaints));
        Say(s.name + QStringLiteral(".bar_paints"), double(s.barPaints));
        Say(s.name + QStringLiteral(".percent_states"), double(s.percentStates));
        Say(s.name + QStringLiteral(".bar_states"), double(s.barStates));
        Say(s.name + QStringLiteral(".bar_changes"), double(s.barResizes));
    }

    bool hidden_ = false;
    pid_t xServer_ = -1;
    Stretch split_;
    Stretch assemble_;
    Stretch* current_ = nullptr;
    QPointer<QMessageBox> closingBox_;
    bool closingPainted_ = false;
    std::vector<std::function<bool()>> script_;
    std::size_t next_ = 0;
    QElapsedTimer elapsed_;
};

void Install() {
    new Probe;  // lives as long as the program
}

}  // namespace

// Run by QCoreApplication's constructor, before the program's Startup.
Q_COREAPP_STARTUP_FUNCTION(Install)
