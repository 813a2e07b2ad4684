#pragma once
// The help file's pages: the file is UTF-8 HTML cut into pages at empty anchors named
// "contents" and "topicN".

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace porukano::platform {

class HelpDocument {
  public:
    // Cuts `bytes` into pages; nothing when they are not UTF-8 or hold no contents page.
    static std::optional<HelpDocument> parse(const QByteArray& bytes);

    bool hasTopic(int topic) const { return topics_.contains(topic); }
    QList<int> topics() const { return topics_.keys(); }
    // A whole HTML document for one page, with the file's own <head> (its styles) in front.
    QString contentsPage() const;
    QString topicPage(int topic) const;  // the contents page for a topic it lacks

    // The key a link names: 0 for "#contents", N for "#topicN", nothing for anything else.
    static std::optional<int> linkTarget(const QString& fragment);

  private:
    QString wrap(const QString& body) const;
    QString head_;
    QString contents_;
    QMap<int, QString> topics_;
};

}  // namespace porukano::platform
