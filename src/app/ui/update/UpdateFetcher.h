#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace vorlane::update {

// Fetches the update manifest. The completion runs once, on the caller's thread.
class UpdateFetcher {
public:
    using Completion = std::function<void(bool ok, const QByteArray& body, const QString& error)>;
    virtual ~UpdateFetcher() = default;
    virtual void fetch(const QUrl& url, Completion completion) = 0;
};

} // namespace vorlane::update
