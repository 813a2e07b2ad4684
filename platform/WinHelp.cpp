#include "platform/WinHelp.h"

#include "platform/HelpDocument.h"
#include "platform/HelpViewer.h"
#include "platform/User.h"
#include "platform/controls/Twips.h"
#include "platform/files/File.h"
#include "platform/files/FileError.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <optional>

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

ReadFailure ReadHelpFile(const QString& dosPath, std::optional<HelpDocument>* document) {
    QByteArray bytes;
    try {
        File file = File::openRead(dosPath);
        const qint64 length = file.length();
        if (length > kMaxHelpFileBytes) {
            return ReadFailure::NotHelp;
        }
        bytes.resize(length);
        qint64 done = 0;
        while (done < length) {
            const qint64 n = file.read(bytes.data() + done, length - done);
            if (n <= 0) {
                break;
            }
            done += n;
        }
        bytes.truncate(done);
        file.close();
    } catch (const FileError& error) {
        const int n = error.number();
        const bool missing = n == ErrFileNotFound || n == ErrPathNotFound ||
                             n == ErrDeviceUnavailable || n == ErrBadFileName ||
                             n == ErrDiskNotReady;
        return missing ? ReadFailure::Missing : ReadFailure::Unreadable;
    }
    *document = HelpDocument::parse(bytes);
    return document->has_value() ? ReadFailure::None : ReadFailure::NotHelp;
}

QString FailureText(ReadFailure failure, const QString& dosPath) {
    switch (failure) {
        case ReadFailure::Missing:
            return QStringLiteral("ヘルプファイル %1 が見つかりません。").arg(dosPath);
        case ReadFailure::Unreadable:
            return QStringLiteral("ヘルプファイル %1 を読込むことができません。").arg(dosPath);
        case ReadFailure::NotHelp:
        case ReadFailure::None:
            break;
    }
    return QStringLiteral("ヘルプファイル %1 の内容を表示できません。").arg(dosPath);
}

bool Show(QWidget* window, const QString& dosPath, int topic) {
    if (dosPath.isEmpty()) {
        MsgBox(QStringLiteral("ヘルプファイルが指定されていません。"), MbExclamation);
        return false;
    }
    std::optional<HelpDocument> document;
    if (const ReadFailure failure = ReadHelpFile(dosPath, &document);
        failure != ReadFailure::None) {
        MsgBox(FailureText(failure, dosPath), MbExclamation);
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

void SetHelpFile(const QString& dosPath) {
    helpFileSetting() = dosPath;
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
