#pragma once
// The window the help file is read in: a page at a time, with a contents button and a back
// button that retraces the pages followed.

#include "platform/HelpDocument.h"

#include <QList>
#include <QWidget>

class QPushButton;
class QTextBrowser;
class QUrl;

namespace porukano::platform {

class HelpViewer : public QWidget {
    Q_OBJECT
  public:
    HelpViewer();
    // Takes a freshly read document and shows `topic` (0: the contents page).
    void showDocument(HelpDocument document, int topic);
    int topic() const { return topic_; }
    QString pageText() const;

  private:
    void showPage(int topic, bool remember);
    void follow(const QUrl& link);
    void back();

    QTextBrowser* browser_;
    QPushButton* contentsButton_;
    QPushButton* backButton_;
    HelpDocument document_;
    int topic_ = 0;
    QList<int> history_;
};

}  // namespace porukano::platform
