#pragma once

#include "app/services/net/ApiOperationResult.h"
#include "app/services/net/NetTaskCallbacks.h"

#include <QJsonObject>
#include <QString>

namespace vorlane::net {

// The chart-sharing provider as the net service reaches it. Every slot is
// called on the GUI thread; requests arrive validated and normalised.
class NetEnginePort {
public:
    virtual ~NetEnginePort() = default;

    // True for the operations the provider serves (exact ids; never
    // "net.previews.open" nor "net.queries.suggest").
    virtual bool supportsOperation(const QString& operation) const = 0;
    // Starts an asynchronous task under the delivery rules of NetTaskCallbacks.h;
    // an unknown operation gets one "capability.unavailable" result on a later turn.
    virtual NetTaskCancelFunction execute(
        NetTaskRequest request, NetTaskEventCallback onEvent, NetTaskResultCallback onResult)
        = 0;
    // Answers a synchronous operation; "capability.unavailable" for any other id.
    virtual NetCallResult call(const QString& principal, const QString& operation, const QJsonObject& payload) = 0;
    // A fresh "directory_…" reference to an existing absolute folder; empty on refusal.
    virtual QString grantDirectory(const QString& principal, const QString& path) = 0;
    // The local folder of a live preview of the principal; empty otherwise.
    virtual QString resolvePreviewRef(const QString& principal, const QString& previewRef) = 0;
    // The local path of a live artifact of the principal; empty otherwise.
    virtual QString resolveArtifactRef(const QString& principal, const QString& artifactRef) = 0;
    // The local folder of an upload plan item of the principal; empty otherwise.
    virtual QString resolvePlanItemPath(const QString& principal, const QString& planRef, const QString& itemId) = 0;
    // Marks the principal's account remembered or not; nothing for another's.
    virtual void setAccountRemembered(const QString& principal, const QString& accountRef, bool remembered) = 0;
};

} // namespace vorlane::net
