// Remembered credentials against a real keyring daemon on a private session bus.
// Each case runs in its own process (CTest) with private HOME and XDG folders.
#include "app/services/net/NetCredentials.h"
#include "app/services/json/JsonObjectFile.h"
#include "app/services/net/NetConfig.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "platform/secrets/SecretStore.h"

#include "support/PrivateKeyring.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

using namespace vorlane;
using namespace Qt::StringLiterals;

namespace {

// Eight characters but ten bytes in UTF-8, so mixing up encodings on the way to the keyring or
// back would change it.
const QString password = u"pässwörd"_s;

// Gives an empty string when the principal has no entry, since the missing value converts to one.
QString storedEntry(const QString& principal)
{
    return netConfigValue(u"net_upload_credentials"_s).toObject().value(netCredentialKey(principal)).toString();
}

// Counts in the keyring itself, so items that the configuration no longer names are found too. A
// failed search gives -1 and cannot pass for zero items.
qsizetype itemCount(const QString& principal)
{
    const auto items = netCredentialStore().findItems(
        { { u"application"_s, u"vorlane"_s }, { u"entry"_s, netCredentialKey(principal) } });
    return items ? items->size() : -1;
}

QString configFile()
{
    return app_preferences::appConfigFilePath(u"net_config.json"_s);
}

// Files below the test's private home that hold `needle`.
QStringList filesHolding(const QByteArray& needle)
{
    QStringList holding;
    // Hidden is needed to list dot files and to enter dot folders, where configuration is usually
    // kept.
    QDirIterator it(
        qEnvironmentVariable("VORLANE_TEST_HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            holding.append(path);
    }
    return holding;
}

} // namespace

TEST(NetCredentials, TheEntryKeyIsThePrefixAndTheHashOfThePrincipal)
{
    const QString key = netCredentialKey(u"desktop"_s);
    // The prefix has 16 characters and a SHA-256 hash in hex has 64, which makes 80.
    EXPECT_EQ(key.size(), 80);
    EXPECT_EQ(key,
        u"Quorvik/Lantesh/"_s
            + QString::fromLatin1(QCryptographicHash::hash("desktop", QCryptographicHash::Sha256).toHex()));
    EXPECT_NE(netCredentialKey(u"Desktop"_s), key);
}

TEST(NetCredentials, RoundTripsThroughTheKeyringAndNeverLandsInAFile)
{
    // Declared first so that the keyring lives until the end of the test; saving and loading both
    // depend on it.
    const test::PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);

    ASSERT_TRUE(saveNetCredentials(u"desktop"_s, u"bob"_s, password));
    const NetCredentials loaded = loadNetCredentials(u"desktop"_s);
    EXPECT_EQ(loaded.username, u"bob"_s);
    EXPECT_EQ(loaded.password, password);

    // The entry names an item; it holds no part of what the item protects.
    const QByteArray decoded = QByteArray::fromBase64(storedEntry(u"desktop"_s).toLatin1());
    // One leading byte of value 1 and 16 bytes that lead to the keyring item.
    EXPECT_EQ(decoded.size(), 17);
    EXPECT_EQ(decoded.at(0), 1);
    EXPECT_FALSE(decoded.contains("bob"));
    EXPECT_FALSE(decoded.contains(password.toUtf8()));
    // An MD5 digest is 16 bytes, exactly the room behind the first byte, so the size check alone
    // would not rule it out.
    EXPECT_FALSE(decoded.contains(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5)));
    EXPECT_FALSE(decoded.contains(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex()));

    // Other accounts, empty and non-ASCII values round-trip unchanged.
    const struct {
        QString user;
        QString pass;
    } accounts[] = { { u"alice"_s, QString() }, { u"ユーザー"_s, u"密码 🔑 \" \\ \n"_s } };
    for (const auto& account : accounts) {
        ASSERT_TRUE(saveNetCredentials(u"desktop"_s, account.user, account.pass));
        const NetCredentials back = loadNetCredentials(u"desktop"_s);
        EXPECT_EQ(back.username, account.user);
        EXPECT_EQ(back.password, account.pass);
    }
    // By now both passwords searched for below have been saved, one of them already replaced, so
    // the search covers current and former secrets.
    ASSERT_TRUE(saveNetCredentials(u"desktop"_s, u"bob"_s, password));

    EXPECT_EQ(filesHolding(password.toUtf8()), QStringList());
    EXPECT_EQ(filesHolding(u"密码"_s.toUtf8()), QStringList());
}

TEST(NetCredentials, SavingReplacesAndRemovingForgets)
{
    const test::PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);

    ASSERT_TRUE(saveNetCredentials(u"desktop"_s, u"bob"_s, u"one"_s));
    ASSERT_TRUE(saveNetCredentials(u"desktop"_s, u"bob"_s, u"two"_s));
    // The second save must leave one item and one entry; a leftover item would keep the old
    // password in the keyring.
    EXPECT_EQ(itemCount(u"desktop"_s), 1);
    EXPECT_EQ(netConfigValue(u"net_upload_credentials"_s).toObject().size(), 1);
    EXPECT_EQ(loadNetCredentials(u"desktop"_s).password, u"two"_s);

    // A second principal shows that removal reaches only the one it is given.
    ASSERT_TRUE(saveNetCredentials(u"other"_s, u"eve"_s, u"three"_s));
    removeNetCredentials(u"desktop"_s);
    EXPECT_TRUE(storedEntry(u"desktop"_s).isEmpty());
    EXPECT_EQ(itemCount(u"desktop"_s), 0);
    EXPECT_TRUE(loadNetCredentials(u"desktop"_s).username.isEmpty());
    EXPECT_EQ(loadNetCredentials(u"other"_s).password, u"three"_s);

    // Without an entry nothing is written.
    const QByteArray before = test::readFileBytes(configFile());
    const QDateTime modified = QFileInfo(configFile()).lastModified();
    // Gives a needless rewrite a later timestamp, which the byte comparison could not reveal if
    // the content were the same.
    QThread::msleep(20);
    removeNetCredentials(u"desktop"_s);
    EXPECT_EQ(test::readFileBytes(configFile()), before);
    EXPECT_EQ(QFileInfo(configFile()).lastModified(), modified);
}

TEST(NetCredentials, EntriesOfAnotherPrincipalOrDamagedEntriesLoadEmpty)
{
    const test::PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);
    ASSERT_TRUE(saveNetCredentials(u"desktop"_s, u"bob"_s, password));
    const QString entry = storedEntry(u"desktop"_s);

    // Copied by hand under another principal's key.
    QJsonObject entries = netConfigValue(u"net_upload_credentials"_s).toObject();
    // The entry is intact and its item exists, so only the mismatch between principals can make
    // the load come back empty.
    entries.insert(netCredentialKey(u"other"_s), entry);
    ASSERT_TRUE(updateNetConfig({ { u"net_upload_credentials"_s, entries } }));
    EXPECT_TRUE(loadNetCredentials(u"other"_s).username.isEmpty());
    EXPECT_TRUE(unprotectNetCredentials(u"other"_s, entry).password.isEmpty());

    QString damaged = entry;
    // An asterisk is outside the Base64 alphabet, and QByteArray's default decoding skips such
    // characters instead of failing.
    damaged[3] = u'*';
    // Changes the first byte from 1 to 2 and keeps the other 16, so the item it leads to is still
    // a real one.
    QString otherVersion
        = QString::fromLatin1((QByteArray(1, 2) + QByteArray::fromBase64(entry.toLatin1()).mid(1)).toBase64());
    // With padding, 17 bytes take 24 Base64 characters; cutting four leaves 15 bytes. The last
    // case has the right length and first byte but leads to no saved item.
    const QString cases[] = { damaged, entry.left(entry.size() - 4), otherVersion, QString(), u"%%%%"_s,
        QString::fromLatin1(QByteArray(17, '\1').toBase64()) };
    for (const QString& text : cases) {
        const NetCredentials none = unprotectNetCredentials(u"desktop"_s, text);
        EXPECT_TRUE(none.username.isEmpty() && none.password.isEmpty()) << qPrintable(text);
    }

    // A damaged stored entry loads empty and stays where it is.
    entries.insert(netCredentialKey(u"desktop"_s), damaged);
    ASSERT_TRUE(updateNetConfig({ { u"net_upload_credentials"_s, entries } }));
    EXPECT_TRUE(loadNetCredentials(u"desktop"_s).username.isEmpty());
    // Loading neither repairs nor deletes the entry.
    EXPECT_EQ(storedEntry(u"desktop"_s), damaged);
}

TEST(NetCredentials, AFailedConfigurationWriteLeavesNoOrphanSecret)
{
    const test::PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);
    ASSERT_TRUE(saveNetCredentials(u"desktop"_s, u"bob"_s, u"first"_s));

    // The configuration file can no longer be read, so it is never replaced.
    ASSERT_TRUE(QFile::remove(configFile()));
    ASSERT_TRUE(QDir().mkpath(configFile()));
    EXPECT_FALSE(saveNetCredentials(u"desktop"_s, u"bob"_s, u"second"_s));
    // One item means that nothing of the second save is left behind and that the first item was
    // not given up before the configuration was written.
    EXPECT_EQ(itemCount(u"desktop"_s), 1);
    // What the configuration still names loads as before.
    EXPECT_EQ(loadNetCredentials(u"desktop"_s).password, u"first"_s);
}

TEST(NetCredentials, ALockedKeyringRefusesWithinTheBoundAndWithoutAPrompt)
{
    const test::PrivateKeyring keyring;
    VORLANE_ASSERT_KEYRING(keyring);
    ASSERT_TRUE(saveNetCredentials(u"desktop"_s, u"bob"_s, password));
    // Locked after the save, so there is an entry and an item whose loading can be refused.
    ASSERT_TRUE(keyring.lockDefaultCollection());

    EXPECT_FALSE(platform::secretServiceProbeResult());
    QElapsedTimer timer;
    // Started after the probe, so the bound applies to the save alone. A save that waited for
    // someone to answer a prompt would run past it.
    timer.start();
    EXPECT_FALSE(saveNetCredentials(u"desktop"_s, u"bob"_s, u"new"_s));
    EXPECT_LT(timer.elapsed(), platform::secretStoreCallTimeoutMs);
    // A locked item loads as empty, and loading changes nothing.
    const QString entry = storedEntry(u"desktop"_s);
    EXPECT_TRUE(loadNetCredentials(u"desktop"_s).password.isEmpty());
    EXPECT_EQ(storedEntry(u"desktop"_s), entry);
}
