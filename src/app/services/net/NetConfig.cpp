/*
 * Keeps the net settings in a JSON file of their own and moves such keys there out of the
 * preferences document. The process-wide functions share one state, which is loaded and then
 * migrated before its first caller sees it; the functions taking a state do the same work on any
 * path. The object in memory is replaced only once the file is known to hold the new content.
 */
#include "app/services/net/NetConfig.h"

#include "app/services/json/JsonObjectFile.h"
#include "app/services/json/NetConfigFile.h"
#include "app/ui/settings/PreferencesDocument.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace vorlane {

namespace {

// Plain credential keys of older versions: never kept anywhere.
bool isDroppedKey(const QString& key)
{
    return key == "net_config"_L1 || key == "net_upload_username"_L1 || key == "net_upload_password"_L1
        || key == "net_upload_credential_ref"_L1;
}

bool isReadable(JsonObjectFileStatus status)
{
    // Missing counts as readable because the first write creates the file. Invalid does not,
    // although writeJsonObjectFile could replace such a file: here a corrupt configuration is left
    // alone.
    return status == JsonObjectFileStatus::Missing || status == JsonObjectFileStatus::Ok;
}

// The file holds remembered credential entries: owner-only, as a keyring file is.
bool writeNetConfigFile(const QString& path, const QJsonObject& object)
{
    if (!writeJsonObjectFile(path, object))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Removes from `document` the net keys that `moved` now holds, and the dropped
// ones, as moveNetConfigKeys walks it; a net key that appeared since stays.
void removeMovedKeys(QJsonObject& document, const QJsonObject& moved)
{
    // keys() returns a separate list, so the document can be changed inside the loop. Nested
    // objects are copies and must be inserted again for a removal to take effect.
    for (const QString& key : document.keys()) {
        const bool netKey = isNetConfigKey(key) || key == "net_config"_L1;
        if (netKey) {
            if (isDroppedKey(key) || moved.contains(key))
                document.remove(key);
        } else if (document.value(key).isObject()) {
            QJsonObject nested = document.value(key).toObject();
            removeMovedKeys(nested, moved);
            document.insert(key, nested);
        }
    }
}

} // namespace

bool isNetConfigKey(const QString& key)
{
    // The separator matters: "net_x" and "net.x" match, while "network" does not.
    return key == "net"_L1 || key.startsWith("net_"_L1) || key.startsWith("net."_L1) || key.startsWith("last_net_"_L1);
}

void moveNetConfigKeys(QJsonObject& preferences, QJsonObject& netConfig)
{
    for (const QString& key : preferences.keys()) {
        if (key == "net_config"_L1) {
            preferences.remove(key);
        } else if (isNetConfigKey(key)) {
            // The first value found wins. keys() is sorted, so from {"a": {"net_x": 1}, "net_x":
            // 2} the nested 1 is kept and the 2 discarded, and "a" stays behind as an empty
            // object. A net key whose value is an object moves whole and is not searched.
            if (!netConfig.contains(key))
                netConfig.insert(key, preferences.value(key));
            preferences.remove(key);
        } else if (preferences.value(key).isObject()) {
            QJsonObject nested = preferences.value(key).toObject();
            moveNetConfigKeys(nested, netConfig);
            preferences.insert(key, nested);
        }
    }
}

NetConfigState loadNetConfigState(const QString& path)
{
    NetConfigState state;
    state.path = path;
    const JsonObjectFileRead read = readJsonObjectFile(path);
    state.usable = isReadable(read.status);
    state.object = read.object;
    return state;
}

bool migrateNetConfigState(NetConfigState& state)
{
    const QJsonObject document = app_preferences::readPreferencesDocument();
    if (!state.usable)
        return false;
    // Working copies: the originals are needed below to tell whether either side changed.
    QJsonObject preferences = document;
    QJsonObject config = state.object;
    moveNetConfigKeys(preferences, config);
    // moveNetConfigKeys drops only "net_config" and carries the other three over, so they are
    // taken out here, along with any that the file already held.
    for (const char* key : { "net_config", "net_upload_username", "net_upload_password", "net_upload_credential_ref" })
        config.remove(QLatin1StringView(key));

    // The file is classified again because it may have changed since it was loaded.
    const JsonObjectFileStatus status = readJsonObjectFile(state.path).status;
    if (!isReadable(status))
        return false;
    // The configuration is stored before any key leaves the preferences.
    if (!(config == state.object && status == JsonObjectFileStatus::Ok) && !writeNetConfigFile(state.path, config))
        return false;
    state.object = config;

    // No net key was found, so the preferences are not written. If the update below fails, the
    // keys remain there and the next migration meets them again; the values already stored in the
    // configuration then win.
    if (preferences == document)
        return true;
    // Under the store's lock, against the document as it is now, so that keys
    // others wrote since the copy above are not overwritten.
    return app_preferences::updatePreferencesDocument(
        [&config](QJsonObject& current) { removeMovedKeys(current, config); });
}

bool updateNetConfigState(NetConfigState& state, const QJsonObject& patch)
{
    // Values are replaced whole, not merged: a patch with an object under a key discards the old
    // object there, and a null is stored as null rather than removing the key.
    QJsonObject updated = state.object;
    for (auto it = patch.constBegin(); it != patch.constEnd(); ++it)
        updated.insert(it.key(), it.value());
    if (!state.usable)
        return false;
    const JsonObjectFileStatus status = readJsonObjectFile(state.path).status;
    // An unchanged object is not written again, but if the file has gone missing it is recreated
    // even for an empty patch.
    if (status == JsonObjectFileStatus::Ok && updated == state.object)
        return true;
    if (!isReadable(status) || !writeNetConfigFile(state.path, updated))
        return false;
    state.object = updated;
    return true;
}

namespace {

struct ProcessNetConfig {
    NetConfigState state;
    bool migrated = false;
};

ProcessNetConfig& processNetConfig()
{
    // Loaded and migrated once, even when first asked from several threads.
    static ProcessNetConfig config = [] {
        // Loading comes first because migration relies on the state's path, object and usable
        // flag.
        ProcessNetConfig loaded;
        loaded.state = loadNetConfigState(configFileBesidePreferences(u"net_config.json"_s));
        loaded.migrated = migrateNetConfigState(loaded.state);
        return loaded;
    }();
    return config;
}

} // namespace

NetConfigState& netConfigState()
{
    return processNetConfig().state;
}

QJsonValue netConfigValue(const QString& key)
{
    const QJsonObject& object = netConfigState().object;
    const auto it = object.constFind(key);
    // An absent key gives Null here, where QJsonObject::value() would give Undefined.
    return it == object.constEnd() ? QJsonValue(QJsonValue::Null) : it.value();
}

bool updateNetConfig(const QJsonObject& patch)
{
    return updateNetConfigState(netConfigState(), patch);
}

bool migrateNetConfig()
{
    // Asking for the outcome also triggers the load and migration if nothing has done so yet.
    return processNetConfig().migrated;
}

} // namespace vorlane
