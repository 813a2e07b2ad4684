#pragma once
// Qt's own texts (the standard buttons, the dialogs Qt draws) in Japanese, as the rest of the
// program speaks.

namespace porukano::platform {

// Installs Qt's Japanese translations (qtbase_ja from Qt's translations folder, Debian's
// qt6-translations-l10n) into the running application, whatever the user's locale: a message
// box then offers "OK" and "キャンセル". Returns false, leaving Qt's English texts, when they are
// not installed. Calling it again changes nothing.
bool LoadQtJapaneseTexts();

}  // namespace porukano::platform
