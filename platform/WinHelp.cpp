#include "platform/WinHelp.h"

#include "platform/HelpDocument.h"
#include "platform/HelpViewer.h"
#include "platform/User.h"
#include "platform/controls/Twips.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace porukano::platform {

namespace {

// No help file is anywhere near this; a file that is, is no help file of ours.
constexpr qint64 kMaxHelpFileBytes = 16 * 1024 * 1024;

QPointer<HelpViewer> theViewer;

QString& helpFileSetting() {
    static QString path;
    return path;
}

enum class ReadFailure { None, Missing, Unreadable, NotHelp };

// The help file is a file of this machine, named by its host path as the system's help viewer
// takes it: the program finds it by where the program itself lies, whatever the lettered drives
// map, so it is read here without them. (Not blocking at the open: a pipe or a device under that
// name is refused below, not waited on.)
ReadFailure ReadHelpFile(const QString& hostPath, std::optional<HelpDocument>* document) {
    struct Descriptor {
        int fd;
        ~Descriptor() {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    };
    const Descriptor file{
        ::open(QFile::encodeName(hostPath).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        return errno == ENOENT || errno == ENOTDIR ? ReadFailure::Missing : ReadFailure::Unreadable;
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        return ReadFailure::Unreadable;
    }
    if (status.st_size > kMaxHelpFileBytes) {
        return ReadFailure::NotHelp;
    }
    QByteArray bytes(qsizetype(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return ReadFailure::Unreadable;
        }
        if (n == 0) {
            break;  // shorter than it was a moment ago
        }
        done += n;
    }
    bytes.truncate(done);
    *document = HelpDocument::parse(bytes);
    return document->has_value() ? ReadFailure::None : ReadFailure::NotHelp;
}

QString FailureText(ReadFailure failure, const QString& path) {
    switch (failure) {
        case ReadFailure::Missing:
            return QCoreApplication::translate("WinHelp", "ヘルプファイル %1 が見つかりません。")
                .arg(path);
        case ReadFailure::Unreadable:
            return QCoreApplication::translate("WinHelp",
                                               "ヘルプファイル %1 を読込むことができません。")
                .arg(path);
        case ReadFailure::NotHelp:
        case ReadFailure::None:
            break;
    }
    return QCoreApplication::translate("WinHelp", "ヘルプファイル %1 の内容を表示できません。")
        .arg(path);
}

bool Show(QWidget* window, const QString& path, int topic) {
    if (path.isEmpty()) {
        MsgBox(QCoreApplication::translate("WinHelp", "ヘルプファイルが指定されていません。"),
               MbExclamation);
        return false;
    }
    std::optional<HelpDocument> document;
    if (const ReadFailure failure = ReadHelpFile(path, &document); failure != ReadFailure::None) {
        MsgBox(FailureText(failure, path), MbExclamation);
        return false;
    }
    const bool fresh = theViewer.isNull();
    if (fresh) {
        theViewer = new HelpViewer;
    }
    theViewer->showDocument(std::move(*document), topic);
    if (fresh && window != nullptr) {
        // Beside the window that asked, so the two can be read together.
        const QRect frame = window->frameGeometry();
        theViewer->move(frame.right() + 8, frame.top());
    }
    theViewer->show();
    theViewer->raise();
    theViewer->activateWindow();
    return true;
}

}  // namespace

bool WinHelp(QWidget* window, const QString& helpFile, int command, long data) {
    switch (command) {
        case HelpContents:
            return Show(window, helpFile, 0);
        case HelpContext:
            return Show(window, helpFile, data > 0 && data <= 0x7FFFFFFF ? int(data) : 0);
        case HelpQuit:
            if (!theViewer.isNull()) {
                theViewer->close();
            }
            return true;
        default:
            return false;
    }
}

void SetHelpFile(const QString& path) {
    helpFileSetting() = path;
}

const QString& HelpFile() {
    return helpFileSetting();
}

bool ShowContextHelp(QWidget* widget) {
    const int topic = widget != nullptr ? HelpTopicFor(widget, 1000) : 1000;
    return WinHelp(widget != nullptr ? widget->window() : nullptr, HelpFile(), HelpContext, topic);
}

bool HelpViewerVisible() {
    return !theViewer.isNull() && theViewer->isVisible();
}

int HelpViewerTopic() {
    return theViewer.isNull() ? 0 : theViewer->topic();
}

QString HelpViewerText() {
    return HelpViewerVisible() ? theViewer->pageText() : QString();
}

}  // namespace porukano::platform
