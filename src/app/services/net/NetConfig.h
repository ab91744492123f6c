#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vorlane {

// The chart-sharing settings kept in "net_config.json" beside the preferences.
struct NetConfigState {
    QString path; // empty when the preferences folder is unknown
    QJsonObject object;
    // The file was missing or held an object at load time; a corrupt or unreadable
    // file leaves the configuration empty and read-only for the whole process.
    bool usable = false;
};

// The process's configuration, loaded (and migrated) on the first call. GUI thread.
NetConfigState& netConfigState();

// The value under `key`, or null when there is none.
QJsonValue netConfigValue(const QString& key);

// Sets every member of `patch`, on disk first; true when the configuration now
// holds them. The in-memory object changes only after a successful write.
bool updateNetConfig(const QJsonObject& patch);

// The outcome of moving net keys out of the preferences document, which ran once
// inside the first netConfigState() call: true when the configuration was stored
// and the preferences needed no change or were stored.
bool migrateNetConfig();

// Moves the net keys of `preferences`, nested ones too, to the top level of
// `netConfig`, where a value already there wins; "net_config" is dropped.
void moveNetConfigKeys(QJsonObject& preferences, QJsonObject& netConfig);

// "net" and keys beginning with "net_", "net." or "last_net_".
bool isNetConfigKey(const QString& key);

// The steps behind the process-wide functions, on a state of the caller's.
NetConfigState loadNetConfigState(const QString& path);
bool updateNetConfigState(NetConfigState& state, const QJsonObject& patch);
bool migrateNetConfigState(NetConfigState& state);

} // namespace vorlane
