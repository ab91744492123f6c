// The provider's accounts (the table a sign-in fills, the list, logout, the
// remembered flag) and upload plans.
#include "net/NetProvider.h"

#include "app/services/jobs/JobIds.h"
#include "net/NetAccountOperation.h"
#include "net/NetTransportPort.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace vorlane::net {

// A reference already in the table has its owner and descriptor replaced.
void NetProvider::registerAccount(const QString& ref, const QString& owner, const QJsonObject& descriptor)
{
    m_accounts.insert(ref, { owner, descriptor });
}

// The pointer goes straight into m_accounts, so it holds only until that table next changes. The
// owner is not checked here, which leaves that to the caller.
const NetProvider::AccountEntry* NetProvider::account(const QString& ref) const
{
    const auto it = m_accounts.constFind(ref);
    return it == m_accounts.constEnd() ? nullptr : &*it;
}

// Neither checks an owner nor touches a running task; the logout in handleAccountCall does both
// itself.
void NetProvider::forgetAccount(const QString& ref)
{
    m_accounts.remove(ref);
    m_transport.releaseSession(ref);
}

// One task is kept per reference: a second call replaces the stored cancel without running it.
void NetProvider::setAccountTask(const QString& ref, const QString& owner, std::function<void()> cancel)
{
    m_accountTasks.insert(ref, { owner, std::move(cancel) });
}

void NetProvider::clearAccountTask(const QString& ref)
{
    m_accountTasks.remove(ref);
}

// Every operation other than the list is handled as a logout. An unknown reference and one owned
// by another principal get the same "permission.denied", so the answer does not tell whether the
// account exists.
NetCallResult NetProvider::handleAccountCall(
    const QString& principal, const QString& operation, const QJsonObject& payload)
{
    if (operation == "net.accounts.list"_L1) {
        QJsonArray accounts;
        for (const AccountEntry& entry : std::as_const(m_accounts)) {
            if (entry.owner == principal)
                accounts.append(entry.descriptor);
        }
        return { accounts, {} };
    }
    const QString ref = payload.value("accountRef"_L1).toString();
    const AccountEntry* entry = account(ref);
    const auto task = m_accountTasks.constFind(ref);
    // A sign-in in flight has no account yet: its task says whose it is.
    const bool owned
        = entry ? entry->owner == principal : task != m_accountTasks.constEnd() && task->owner == principal;
    if (!owned)
        return { QJsonValue::Null, makeUploadError(u"permission.denied"_s) };
    // Copied out of the table because the cancel may lead to clearAccountTask, which would destroy
    // the stored function while it runs.
    const std::function<void()> cancel = task != m_accountTasks.constEnd() ? task->cancel : std::function<void()>();
    // From here on entry dangles. The account goes first, so code run by the cancel no longer
    // finds it, and the session is released only after the task was told to stop.
    m_accounts.remove(ref);
    if (cancel)
        cancel();
    m_transport.releaseSession(ref);
    return { QJsonObject { { u"released"_s, true } }, {} };
}

// An unknown reference or a foreign owner is ignored without an error.
void NetProvider::setAccountRemembered(const QString& principal, const QString& accountRef, bool remembered)
{
    const auto it = m_accounts.find(accountRef);
    if (it != m_accounts.end() && it->owner == principal)
        it->descriptor.insert(u"remembered"_s, remembered);
}

const NetProvider::UploadPlan* NetProvider::uploadPlan(const QString& ref) const
{
    const auto it = m_uploadPlans.constFind(ref);
    return it == m_uploadPlans.constEnd() ? nullptr : &*it;
}

QString NetProvider::registerUploadPlan(const QString& owner, const QList<UploadPlanItem>& items)
{
    const QString ref = makePrefixedId(u"plan_"_s);
    m_uploadPlans.insert(ref, { owner, items, nowMs() + kPlanLifetimeMs });
    return ref;
}

// The expiry moment itself counts as expired: a plan registered at 1000 ms resolves up to 3600999
// and gives an empty path from 3601000. An unknown plan, another principal's plan and an unknown
// item give the same empty path.
QString NetProvider::resolvePlanItemPath(const QString& principal, const QString& planRef, const QString& itemId)
{
    const UploadPlan* plan = uploadPlan(planRef);
    if (!plan || plan->owner != principal || nowMs() >= plan->expiresAtMs)
        return {};
    for (const UploadPlanItem& item : plan->items) {
        if (item.item.value("itemId"_L1).toString() == itemId)
            return item.entry.folderPath;
    }
    return {};
}

} // namespace vorlane::net
