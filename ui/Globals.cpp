#include "ui/Globals.h"

namespace porukano {

qint16 ProcessMode = 0;
QString SourcePath;
QString SourceFileName;
QString TargetPath;
QString TargetFileName;
qint16 RecoveryDiskCount = 0;
QString HelpFilePath;
qint64 PieceSize = 0;
PieceHeader CurrentHeader;

void ResetGlobals() {
    ProcessMode = 0;
    SourcePath.clear();
    SourceFileName.clear();
    TargetPath.clear();
    TargetFileName.clear();
    RecoveryDiskCount = 0;
    HelpFilePath.clear();
    PieceSize = 0;
    CurrentHeader = PieceHeader{};
}

}  // namespace porukano
