#include "platform/HelpDocument.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace porukano::platform {

namespace {

const QRegularExpression kPageAnchor(
    QStringLiteral(R"re(<a\s+name\s*=\s*"(contents|topic(\d{1,9}))"\s*>\s*</a>)re"),
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression kHead(QStringLiteral(R"(<head\b.*?</head>)"),
                               QRegularExpression::CaseInsensitiveOption |
                                   QRegularExpression::DotMatchesEverythingOption);
const QRegularExpression kBodyEnd(QStringLiteral(R"(</body\s*>)"),
                                  QRegularExpression::CaseInsensitiveOption);

}  // namespace

std::optional<HelpDocument> HelpDocument::parse(const QByteArray& bytes) {
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(bytes);
    if (decode.hasError()) {
        return std::nullopt;
    }
    HelpDocument doc;
    if (const auto head = kHead.match(text); head.hasMatch()) {
        doc.head_ = head.captured(0);
    }
    qsizetype end = text.size();
    if (const auto bodyEnd = kBodyEnd.match(text); bodyEnd.hasMatch()) {
        end = bodyEnd.capturedStart();
    }
    bool haveContents = false;
    auto anchors = kPageAnchor.globalMatch(text);
    QRegularExpressionMatch page;
    while (true) {
        const bool more = anchors.hasNext();
        const QRegularExpressionMatch next = more ? anchors.next() : QRegularExpressionMatch();
        if (page.hasMatch()) {
            const qsizetype from = page.capturedStart();
            const qsizetype to = more ? std::min(next.capturedStart(), end) : end;
            const QString body = from < to ? text.mid(from, to - from) : QString();
            if (page.captured(2).isEmpty()) {
                doc.contents_ = body;
                haveContents = true;
            } else {
                doc.topics_.insert(page.captured(2).toInt(), body);
            }
        }
        if (!more) {
            break;
        }
        page = next;
    }
    if (!haveContents) {
        return std::nullopt;
    }
    return doc;
}

QString HelpDocument::wrap(const QString& body) const {
    return QStringLiteral("<html>") + head_ + QStringLiteral("<body>") + body +
           QStringLiteral("</body></html>");
}

QString HelpDocument::contentsPage() const {
    return wrap(contents_);
}

QString HelpDocument::topicPage(int topic) const {
    const auto it = topics_.constFind(topic);
    return it == topics_.cend() ? contentsPage() : wrap(*it);
}

std::optional<int> HelpDocument::linkTarget(const QString& fragment) {
    if (fragment.compare(QLatin1String("contents"), Qt::CaseInsensitive) == 0) {
        return 0;
    }
    if (fragment.startsWith(QLatin1String("topic"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int topic = fragment.mid(5).toInt(&ok);
        if (ok && topic > 0) {
            return topic;
        }
    }
    return std::nullopt;
}

}  // namespace porukano::platform
