/*
 * Passes calls on to a wrapped engine port unchanged and returns what it returns, including the
 * cancel function from execute. It adds no state of its own beyond the reference to that engine.
 */
#pragma once

#include "app/services/net/NetEnginePort.h"

namespace vorlane::test {

// An engine port that hands every call to another one; tests override the few
// calls they change.
class ForwardingNetEngine : public net::NetEnginePort {
public:
    // The inner engine is referenced, not owned, so it must outlive this object.
    explicit ForwardingNetEngine(net::NetEnginePort& inner) : m_inner(inner) { }

    bool supportsOperation(const QString& operation) const override { return m_inner.supportsOperation(operation); }
    net::NetTaskCancelFunction execute(
        net::NetTaskRequest request, net::NetTaskEventCallback onEvent, net::NetTaskResultCallback onResult) override
    {
        // The request and both callbacks are moved on. An override that wants to inspect or wrap
        // them has to do so before it forwards them.
        return m_inner.execute(std::move(request), std::move(onEvent), std::move(onResult));
    }
    NetCallResult call(const QString& principal, const QString& operation, const QJsonObject& payload) override
    {
        return m_inner.call(principal, operation, payload);
    }
    QString grantDirectory(const QString& p, const QString& path) override { return m_inner.grantDirectory(p, path); }
    QString resolvePreviewRef(const QString& p, const QString& r) override { return m_inner.resolvePreviewRef(p, r); }
    QString resolveArtifactRef(const QString& p, const QString& r) override { return m_inner.resolveArtifactRef(p, r); }
    QString resolvePlanItemPath(const QString& p, const QString& plan, const QString& item) override
    {
        return m_inner.resolvePlanItemPath(p, plan, item);
    }
    void setAccountRemembered(const QString& p, const QString& a, bool r) override { m_inner.setAccountRemembered(p, a, r); }

protected:
    // Protected so that an override can still reach the real engine.
    net::NetEnginePort& m_inner;
};

} // namespace vorlane::test
