#include "platform/files/DriveReport.h"

#include "platform/files/HostPaths.h"
#include "platform/files/MountTable.h"

#include <QStringList>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace porukano::platform {

namespace {

bool IsFolder(const QString& path) {
    std::error_code ec;
    return fs::is_directory(detail::ToHost(path), ec);
}

QString WhyNotReady(const Drive& drive) {
    switch (drive.kind) {
        case DriveKind::Fixed:
            return QStringLiteral("フォルダ %1 がありません").arg(drive.hostRoot);
        case DriveKind::Removable:
            if (drive.hostRoot.isEmpty()) {
                QStringList bases;
                for (const fs::path& base : RemovableMountBases()) {
                    bases << detail::FromHost(base);
                }
                return QStringLiteral("%1 の下にディスクがマウントされていません")
                    .arg(bases.join(QStringLiteral("、")));
            }
            if (!IsFolder(drive.hostRoot)) {
                return QStringLiteral("フォルダ %1 がありません").arg(drive.hostRoot);
            }
            return QStringLiteral("%1 にディスクがマウントされていません").arg(drive.hostRoot);
        case DriveKind::Simulated:
            break;
    }
    return QStringLiteral("ディスクが入っていません");
}

}  // namespace

QString NoReadyDriveText(const DriveTable& table) {
    const QList<QChar> letters = table.letters();
    for (const QChar letter : letters) {
        if (table.isReady(letter)) {
            return {};
        }
    }
    // In the order of the file, which is the order the user reads it in.
    std::vector<std::pair<int, QString>> reasons;
    QString file;
    for (const QChar letter : letters) {
        const SettingsLine* line = table.settingsLineOf(letter);
        QString where = QString(letter) + QLatin1Char(':');
        int order = std::numeric_limits<int>::max();
        if (line != nullptr) {
            file = line->file;
            where = QStringLiteral("%1 行目「%2」").arg(QString::number(line->number), line->text);
            order = line->number;
        }
        reasons.emplace_back(order,
                             where + QStringLiteral("：") + WhyNotReady(*table.find(letter)));
    }
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList lines;
    for (const auto& reason : reasons) {
        lines << reason.second;
    }
    if (file.isEmpty()) {
        file = DriveTable::settingsPath();
    }
    if (lines.isEmpty()) {
        return QStringLiteral(
                   "使用できるドライブがありません。\n"
                   "ドライブの設定ファイル %1 を確かめてから、ポルカノを起動し直してください。")
            .arg(file);
    }
    return QStringLiteral(
               "使用できるドライブがありません。\n"
               "ドライブの設定ファイル %1 の次の行を直してから、"
               "ポルカノを起動し直してください。\n\n")
               .arg(file) +
           lines.join(QLatin1Char('\n'));
}

}  // namespace porukano::platform
