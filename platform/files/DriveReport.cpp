#include "platform/files/DriveReport.h"

#include "platform/files/HostPaths.h"
#include "platform/files/MountTable.h"

#include <QCoreApplication>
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
            return QCoreApplication::translate("DriveReport", "フォルダ %1 がありません")
                .arg(drive.hostRoot);
        case DriveKind::Removable:
            if (drive.hostRoot.isEmpty()) {
                QStringList bases;
                for (const fs::path& base : RemovableMountBases()) {
                    bases << detail::FromHost(base);
                }
                return QCoreApplication::translate("DriveReport",
                                                   "%1 の下にディスクがマウントされていません")
                    .arg(bases.join(QCoreApplication::translate("DriveReport", "、")));
            }
            if (!IsFolder(drive.hostRoot)) {
                return QCoreApplication::translate("DriveReport", "フォルダ %1 がありません")
                    .arg(drive.hostRoot);
            }
            return QCoreApplication::translate("DriveReport",
                                               "%1 にディスクがマウントされていません")
                .arg(drive.hostRoot);
        case DriveKind::Simulated:
            break;
    }
    return QCoreApplication::translate("DriveReport", "ディスクが入っていません");
}

QString Where(const SettingsLine& line) {
    return QCoreApplication::translate("DriveReport", "%1 行目「%2」")
        .arg(QString::number(line.number), line.text);
}

// Each unusable line with what is wrong with it, by its number in the file.
void AddUnusable(const DriveTable& table, std::vector<std::pair<int, QString>>& reasons,
                 QString& file) {
    for (const UnusableLine& unusable : table.unusableLines()) {
        file = unusable.line.file;
        reasons.emplace_back(
            unusable.line.number,
            Where(unusable.line) + QCoreApplication::translate("DriveReport", "：") + unusable.why);
    }
}

QStringList InFileOrder(std::vector<std::pair<int, QString>> reasons) {
    std::stable_sort(reasons.begin(), reasons.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList lines;
    for (const auto& reason : reasons) {
        lines << reason.second;
    }
    return lines;
}

}  // namespace

QString UnusableLinesText(const DriveTable& table) {
    if (const std::optional<UnreadableFile>& unreadable = table.unreadableFile()) {
        return QCoreApplication::translate(
                   "DriveReport",
                   "ドライブの設定ファイル %1 は読めないため、使いませんでした（%2）。\n"
                   "直してから、ポルカノを起動し直してください。")
            .arg(unreadable->file, unreadable->why);
    }
    std::vector<std::pair<int, QString>> reasons;
    QString file;
    AddUnusable(table, reasons, file);
    if (reasons.empty()) {
        return {};
    }
    return QCoreApplication::translate(
               "DriveReport",
               "ドライブの設定ファイル %1 の次の行は使えないため、読み飛ばしました。\n"
               "直してから、ポルカノを起動し直してください。\n\n")
               .arg(file) +
           InFileOrder(std::move(reasons)).join(QLatin1Char('\n'));
}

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
            where = Where(*line);
            order = line->number;
        }
        reasons.emplace_back(order, where + QCoreApplication::translate("DriveReport", "：") +
                                        WhyNotReady(*table.find(letter)));
    }
    AddUnusable(table, reasons, file);
    const QStringList lines = InFileOrder(std::move(reasons));
    if (file.isEmpty()) {
        file = DriveTable::settingsPath();
    }
    if (lines.isEmpty()) {
        return QCoreApplication::translate(
                   "DriveReport",
                   "使用できるドライブがありません。\n"
                   "ドライブの設定ファイル %1 を確かめてから、ポルカノを起動し直してください。")
            .arg(file);
    }
    return QCoreApplication::translate("DriveReport",
                                       "使用できるドライブがありません。\n"
                                       "ドライブの設定ファイル %1 の次の行を直してから、"
                                       "ポルカノを起動し直してください。\n\n")
               .arg(file) +
           lines.join(QLatin1Char('\n'));
}

}  // namespace porukano::platform
