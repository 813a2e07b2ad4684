/*
 * Turns the build's macros into typed constants and derives from them one sorted list of paths.
 * Both the tree laid out by the install step and the contents of the package are compared with
 * that list for equality, so a file added to the install rules has to be added here too, or both
 * checks fail.
 */
#pragma once
// What the packaging tests share: the names the build gave, and the files an installed tree must
// hold.

#include "tests/support/Command.h"

#include <QString>
#include <QStringList>

namespace porukano::testing {

inline const QString kAppId = QStringLiteral(PORUKANO_APP_ID);
inline const QString kPieceType = QStringLiteral(PORUKANO_PIECE_TYPE);
inline const QString kVersion = QStringLiteral(PORUKANO_VERSION);
inline constexpr bool kHasPkn = PORUKANO_HAS_PKN;
// The macro expands inside the braces, so it has to be a comma-separated list of whole numbers.
inline const QList<int> kIconSizes = {PORUKANO_ICON_SIZES};

// Every file of an installed tree, relative to its prefix, sorted.
inline QStringList InstalledFiles() {
    QStringList files = {
        QStringLiteral("bin/porukano"),
        QStringLiteral("share/porukano/Porukano.hlp"),
        QStringLiteral("share/porukano/Porukano.en.hlp"),
        QStringLiteral("share/applications/%1.desktop").arg(kAppId),
        QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
        QStringLiteral("share/man/man1/porukano.1.gz"),
        QStringLiteral("share/doc/porukano/copyright"),
        QStringLiteral("share/doc/porukano/changelog.gz"),
        QStringLiteral("share/doc/porukano/README.md"),
        QStringLiteral("share/mime/packages/%1.xml").arg(kAppId),
        QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId),
    };
    for (const int size : kIconSizes) {
        // The first arg fills both places of %1 and the second fills %2, so 48 gives 48x48/apps.
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId);
    }
    if (kHasPkn) {
        files << QStringLiteral("bin/pkn") << QStringLiteral("share/man/man1/pkn.1.gz")
              << QStringLiteral("share/bash-completion/completions/pkn")
              << QStringLiteral("share/zsh/vendor-completions/_pkn");
    }
    // Callers sort what they found before comparing, and list equality depends on order.
    files.sort();
    return files;
}

}  // namespace porukano::testing
