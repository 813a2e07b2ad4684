#include "app/Globals.h"

namespace porukano {

qint16 ProcessMode = 0;
qint16 DiskNumber = 0;
qint16 BlockSize = 0;
QString PieceExtension;
QString SourcePath;
QString SourceFileName;
QString TargetPath;
QString TargetFileName;
QString HelpFilePath;
qint32 FileSize = 0;
qint32 BlockNumber = 0;
PieceHeader CurrentHeader;

void ResetGlobals() {
    ProcessMode = 0;
    DiskNumber = 0;
    BlockSize = 0;
    PieceExtension.clear();
    SourcePath.clear();
    SourceFileName.clear();
    TargetPath.clear();
    TargetFileName.clear();
    HelpFilePath.clear();
    FileSize = 0;
    BlockNumber = 0;
    CurrentHeader = PieceHeader{};
}

}  // namespace porukano
