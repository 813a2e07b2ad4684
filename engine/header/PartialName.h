#pragma once
// The name a rebuilt file is written under until it is whole.

#include <QString>

namespace porukano {

// "~REPORT.DOC.pkn-part": no piece file ends so, no user would pick it, and a crash that leaves
// it behind leaves it plainly unfinished. A name too long to bear the marks loses characters from
// its end, so the partial name is still made, beside its file, and still reads as this one's.
QString PartialFileName(const QString& name);

}  // namespace porukano
