#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace vorlane::test {

// Collects the URLs the program asks the desktop to open, so no file browser starts.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

} // namespace vorlane::test
