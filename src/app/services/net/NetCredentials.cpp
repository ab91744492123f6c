#include "app/services/net/NetCredentials.h"

#include "app/services/net/NetConfig.h"
#include "platform/secrets/SecretStore.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cstring>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

constexpr char entryVersion = 1;
constexpr qsizetype handleBytes = 16;

const QString storeMember = u"net_upload_credentials"_s;

void zero(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        explicit_bzero(bytes.data(), bytes.size());
}

platform::SecretAttributes itemAttributes(const QString& principal, const QString& handle = {})
{
    platform::SecretAttributes attributes {
        { u"application"_s, u"vorlane"_s },
        { u"entry"_s, netCredentialKey(principal) },
    };
    if (!handle.isEmpty())
        attributes.insert(u"handle"_s, handle);
    return attributes;
}

// The handle named by an entry, or empty when the entry is not one of ours.
QString entryHandle(const QString& entry)
{
    const auto decoded = QByteArray::fromBase64Encoding(
        entry.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 1 + handleBytes || decoded.decoded.at(0) != entryVersion)
        return {};
    return QString::fromLatin1(decoded.decoded.mid(1).toHex());
}

QJsonObject credentialEntries()
{
    return netConfigValue(storeMember).toObject();
}

// Removes the principal's items other than the one with `keptHandle`.
void removeOtherItems(const QString& principal, const QString& keptHandle)
{
    platform::SecretStore& store = netCredentialStore();
    const auto items = store.findItems(itemAttributes(principal));
    if (!items)
        return;
    for (const platform::SecretAttributes& item : *items) {
        const QString handle = item.value(u"handle"_s);
        if (!handle.isEmpty() && handle != keptHandle)
            store.removeItems(itemAttributes(principal, handle));
    }
}

} // namespace

QString netCredentialKey(const QString& principal)
{
    const QByteArray digest = QCryptographicHash::hash(principal.toUtf8(), QCryptographicHash::Sha256);
    return u"Quorvik/Lantesh/"_s + QString::fromLatin1(digest.toHex());
}

platform::SecretStore& netCredentialStore()
{
    static const std::unique_ptr<platform::SecretStore> store = platform::makeSecretServiceStore(
        u"org.vorlane.NetCredentials"_s, { u"application"_s, u"entry"_s, u"handle"_s });
    return *store;
}

QString protectNetCredentials(const QString& principal, const QString& username, const QString& password)
{
    QByteArray handle(handleBytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(handle.begin(), handle.end());
    QByteArray plaintext = QJsonDocument(QJsonObject { { u"username"_s, username }, { u"password"_s, password } })
                               .toJson(QJsonDocument::Compact);
    const bool stored = netCredentialStore().storeItem(
        u"Vorlane Net account"_s, itemAttributes(principal, QString::fromLatin1(handle.toHex())), plaintext);
    zero(plaintext);
    if (!stored)
        return {};
    return QString::fromLatin1((QByteArray(1, entryVersion) + handle).toBase64());
}

NetCredentials unprotectNetCredentials(const QString& principal, const QString& entry)
{
    const QString handle = entryHandle(entry);
    if (handle.isEmpty())
        return {};
    std::optional<QByteArray> plaintext = netCredentialStore().loadItem(itemAttributes(principal, handle));
    if (!plaintext)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*plaintext);
    zero(*plaintext);
    if (!document.isObject())
        return {};
    const QJsonObject object = document.object();
    return { object.value("username"_L1).toString(), object.value("password"_L1).toString() };
}

bool saveNetCredentials(const QString& principal, const QString& username, const QString& password)
{
    const QString entry = protectNetCredentials(principal, username, password);
    if (entry.isEmpty())
        return false;
    QJsonObject entries = credentialEntries();
    entries.insert(netCredentialKey(principal), entry);
    const QString handle = entryHandle(entry);
    if (!updateNetConfig(QJsonObject { { storeMember, entries } })) {
        // The configuration still names the earlier item: drop only the new one.
        netCredentialStore().removeItems(itemAttributes(principal, handle));
        return false;
    }
    removeOtherItems(principal, handle);
    return true;
}

NetCredentials loadNetCredentials(const QString& principal)
{
    return unprotectNetCredentials(principal, credentialEntries().value(netCredentialKey(principal)).toString());
}

void removeNetCredentials(const QString& principal)
{
    QJsonObject entries = credentialEntries();
    const QString key = netCredentialKey(principal);
    if (entries.contains(key)) {
        entries.remove(key);
        updateNetConfig(QJsonObject { { storeMember, entries } });
    }
    netCredentialStore().removeItems(itemAttributes(principal));
}

} // namespace vorlane
