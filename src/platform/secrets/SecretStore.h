#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vorlane::platform {

// An item's attributes: public names and values by which items are found.
using SecretAttributes = QMap<QString, QString>;

// A per-user store of secrets that never shows a prompt and never unlocks
// anything: a locked store answers as if it held nothing.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The store answers and its default collection exists and is unlocked.
    virtual bool isAvailable() = 0;
    // Stores `secret` as a new item of the default collection.
    virtual bool storeItem(const QString& label, const SecretAttributes& attributes, const QByteArray& secret) = 0;
    // The secret of an unlocked item that has every one of `attributes`; none when
    // there is no such item or the store cannot be asked.
    virtual std::optional<QByteArray> loadItem(const SecretAttributes& attributes) = 0;
    // The attributes of every item that has `attributes`; none when the store cannot be asked.
    virtual std::optional<QList<SecretAttributes>> findItems(const SecretAttributes& attributes) = 0;
    // Removes every unlocked item that has `attributes`; false when the store cannot be asked.
    virtual bool removeItems(const SecretAttributes& attributes) = 0;
};

// Every call to a store of the desktop keyring runs off the calling thread and
// counts as failed when it has not answered within this time.
inline constexpr int secretStoreCallTimeoutMs = 2000;

// The desktop keyring (the Secret Service over D-Bus), items typed by the schema
// `schemaName` with the string attributes `attributeNames`.
std::unique_ptr<SecretStore> makeSecretServiceStore(const QString& schemaName, const QStringList& attributeNames);

// Starts asking once, off the calling thread, whether the desktop keyring can be
// used; called early at start-up so that the answer is ready when a page needs it.
void startSecretServiceProbe();
// The probe's answer, starting the probe when it has not started; waits at most
// until the probe has run for secretStoreCallTimeoutMs, and is false after that.
bool secretServiceProbeResult();

} // namespace vorlane::platform
