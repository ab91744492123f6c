#pragma once

#include "app/services/net/NetTaskEvent.h"
#include "app/services/net/NetTaskRequest.h"
#include "app/services/net/NetTaskResult.h"

#include <QJsonObject>

#include <functional>

namespace vorlane::net {

// What a task starter promises: zero or more events, then exactly one result,
// all on the GUI thread; the result may come before the starter returns; an empty
// event callback is accepted and never called; a cancel function may be empty and
// does nothing after the result or when called again. Receivers must check that
// their owner still exists.
using NetTaskEventCallback = std::function<void(NetTaskEvent)>;
using NetTaskResultCallback = std::function<void(NetTaskResult)>;
using NetTaskCancelFunction = std::function<void()>;

// Starts "net.previews.open": the application context's document side.
using NetPreviewOpener = std::function<NetTaskCancelFunction(NetTaskRequest, NetTaskResultCallback)>;
// The open document's identity ("DocumentIdentity" of the catalogue).
using NetDocumentIdentityFunction = std::function<QJsonObject()>;

} // namespace vorlane::net
