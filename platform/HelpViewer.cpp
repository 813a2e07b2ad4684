#include "platform/HelpViewer.h"

#include "platform/WindowPlacement.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace porukano::platform {

HelpViewer::HelpViewer()
    : browser_(new QTextBrowser(this)),
      contentsButton_(new QPushButton(QCoreApplication::translate("HelpViewer", "目次"), this)),
      backButton_(new QPushButton(QCoreApplication::translate("HelpViewer", "戻る"), this)) {
    setWindowTitle(QCoreApplication::translate("HelpViewer", "ポルカノ ヘルプ"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contentsButton_);
    buttons->addWidget(backButton_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    // Links turn our own pages; the browser must not try to load them as files.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::follow);
    connect(contentsButton_, &QPushButton::clicked, this, [this] { showPage(0, true); });
    connect(backButton_, &QPushButton::clicked, this, &HelpViewer::back);
    resize(560, 460);
    // Opened beside the window that asked, it would often reach past the screen's edge.
    KeepOnScreenWhenShown(this);
}

void HelpViewer::showDocument(HelpDocument document, int topic) {
    document_ = std::move(document);
    history_.clear();
    showPage(topic, false);
}

QString HelpViewer::pageText() const {
    return browser_->toPlainText();
}

void HelpViewer::showPage(int topic, bool remember) {
    if (topic != 0 && !document_.hasTopic(topic)) {
        topic = 0;
    }
    if (remember && topic != topic_) {
        history_.append(topic_);
    }
    topic_ = topic;
    browser_->setHtml(topic == 0 ? document_.contentsPage() : document_.topicPage(topic));
    backButton_->setEnabled(!history_.isEmpty());
}

void HelpViewer::follow(const QUrl& link) {
    if (const auto target = HelpDocument::linkTarget(link.fragment())) {
        showPage(*target, true);
    }
}

void HelpViewer::back() {
    if (history_.isEmpty()) {
        return;
    }
    const int previous = history_.takeLast();
    showPage(previous, false);
}

}  // namespace porukano::platform
