#pragma once

#include "app/ui/update/UpdateFetcher.h"

#include <QObject>

class QNetworkAccessManager;

namespace vorlane::update {

// Fetches the manifest over the network: GET, no redirect to a less safe scheme,
// at most 5 redirects, never from cache, bodies above 64 KiB refused.
class NetworkUpdateFetcher : public QObject, public UpdateFetcher {
    Q_OBJECT
public:
    static constexpr int kDefaultTransferTimeoutMs = 10000;
    static constexpr qint64 kMaxManifestBytes = 65536;

    explicit NetworkUpdateFetcher(QObject* parent = nullptr, int transferTimeoutMs = kDefaultTransferTimeoutMs);

    void fetch(const QUrl& url, Completion completion) override;

private:
    QNetworkAccessManager* m_network;
    int m_transferTimeoutMs;
};

} // namespace vorlane::update
