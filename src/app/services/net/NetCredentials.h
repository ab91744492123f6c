#pragma once

#include <QString>

namespace vorlane {

namespace platform {
class SecretStore;
}

// A remembered chart-sharing account.
struct NetCredentials {
    QString username;
    QString password;
};

// "Quorvik/Lantesh/" and the lower-case hex SHA-256 of the principal's UTF-8 bytes.
QString netCredentialKey(const QString& principal);

// Stores the credentials as one item of the desktop keyring and returns the entry
// that names it (Base64 of a version byte and the item's random handle); empty
// when the keyring refused. The entry holds no part of the credentials.
QString protectNetCredentials(const QString& principal, const QString& username, const QString& password);

// The credentials behind an entry of this principal; both empty for damaged text,
// an entry of another principal or keyring, a locked keyring or a missing item.
NetCredentials unprotectNetCredentials(const QString& principal, const QString& entry);

// Replaces the principal's remembered credentials; true when they are stored.
bool saveNetCredentials(const QString& principal, const QString& username, const QString& password);
// The principal's remembered credentials, both empty when there are none. Changes nothing.
NetCredentials loadNetCredentials(const QString& principal);
// Forgets the principal's remembered credentials.
void removeNetCredentials(const QString& principal);

// The keyring items behind the entries, typed "org.vorlane.NetCredentials".
platform::SecretStore& netCredentialStore();

} // namespace vorlane
