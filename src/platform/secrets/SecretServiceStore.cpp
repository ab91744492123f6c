// The desktop keyring through libsecret. libsecret's synchronous calls may block
// for as long as the daemon takes (or for ever, for a daemon that hangs), so every
// call runs on a keyring thread and is cancelled once it has overrun its time.

// glib's headers use the name `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include "platform/secrets/SecretStore.h"

#include <QThreadPool>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace vorlane::platform {

namespace {

// Lets unique_ptr hold one GLib reference: dropping the pointer gives back that reference, and the
// object lives on while others hold theirs.
struct GObjectUnref {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Receives the error of a GLib call and frees it at the end of the scope. GLib wants the pointer
// to be null on entry, so a slot may serve a second call only after the first one set no error.
struct ErrorSlot {
    GError* error = nullptr;
    ~ErrorSlot()
    {
        if (error)
            g_error_free(error);
    }
};

// A private copy of secret bytes for a keyring thread, zeroed when released.
class SecretBuffer {
public:
    // The bytes are copied into a vector that is never resized, so no reallocation leaves a stray
    // copy behind, and wiping it does not touch the caller's QByteArray.
    explicit SecretBuffer(const QByteArray& bytes)
        : m_bytes(bytes.constBegin(), bytes.constEnd())
    {
    }
    // explicit_bzero is not optimised away, as a plain memset just before the memory is freed
    // could be.
    ~SecretBuffer() { explicit_bzero(m_bytes.data(), m_bytes.size()); }
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    const char* data() const { return m_bytes.data(); }
    gsize size() const { return m_bytes.size(); }

private:
    std::vector<char> m_bytes;
};

// The schema's texts stay alive with it, for threads that outlive a store.
class Schema {
public:
    Schema(const QString& name, const QStringList& attributeNames)
        : m_name(name.toUtf8())
    {
        // SecretSchema has room for 32 attributes; names past that are dropped.
        for (const QString& attribute : attributeNames.mid(0, 32))
            m_attributeNames.push_back(attribute.toUtf8());
        // The zeroed entries after the last attribute have a null name, which ends the list for
        // libsecret.
        std::memset(&m_schema, 0, sizeof m_schema);
        m_schema.name = m_name.constData();
        m_schema.flags = SECRET_SCHEMA_NONE;
        // The schema holds bare pointers into m_name and m_attributeNames, so neither may change
        // after this point.
        for (std::size_t i = 0; i < m_attributeNames.size(); ++i)
            m_schema.attributes[i] = { m_attributeNames[i].constData(), SECRET_SCHEMA_ATTRIBUTE_STRING };
    }
    const SecretSchema* get() const { return &m_schema; }

private:
    QByteArray m_name;
    std::vector<QByteArray> m_attributeNames;
    SecretSchema m_schema;
};

// The caller owns the returned table and must unref it. Keys and values are duplicated because the
// UTF-8 temporaries die at the end of the insert statement; the table frees the duplicates with
// g_free.
GHashTable* attributeTable(const SecretAttributes& attributes)
{
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        g_hash_table_insert(table, g_strdup(it.key().toUtf8().constData()), g_strdup(it.value().toUtf8().constData()));
    return table;
}

SecretAttributes attributesOf(SecretItem* item)
{
    SecretAttributes attributes;
    GHashTable* table = secret_item_get_attributes(item);
    GHashTableIter it;
    gpointer key = nullptr;
    gpointer value = nullptr;
    g_hash_table_iter_init(&it, table);
    while (g_hash_table_iter_next(&it, &key, &value))
        attributes.insert(
            QString::fromUtf8(static_cast<const char*>(key)), QString::fromUtf8(static_cast<const char*>(value)));
    g_hash_table_unref(table);
    return attributes;
}

// The pool is never destroyed, because QThreadPool's destructor waits for its running threads and
// a hanging daemon would then block process exit. At most four calls run at once; a fifth is
// queued, and its time in the queue counts towards its caller's timeout.
QThreadPool& keyringThreads()
{
    static QThreadPool* pool = [] {
        auto* threads = new QThreadPool;
        threads->setMaxThreadCount(4);
        return threads;
    }();
    return *pool;
}

// Runs `work` on a keyring thread and waits for it at most secretStoreCallTimeoutMs.
// An overrun cancels the call and hands its late outcome to `abandon`.
template <typename T>
std::optional<T> runBounded(std::function<T(GCancellable*)> work, std::function<void(T&)> abandon = {})
{
    // Owned jointly by the caller and the thread, since either may finish first. The mutex guards
    // all fields, and at most one of done and abandoned becomes true.
    struct Shared {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        bool abandoned = false;
        std::optional<T> value;
    };
    auto shared = std::make_shared<Shared>();
    GCancellable* cancellable = g_cancellable_new();
    g_object_ref(cancellable); // the thread's reference
    // The task may outlive this call, so work and abandon must own what they use and capture
    // nothing from a caller's stack by reference.
    keyringThreads().start([shared, cancellable, work = std::move(work), abandon]() mutable {
        T value = work(cancellable);
        std::unique_lock lock(shared->mutex);
        if (shared->abandoned) {
            // abandon may itself call the daemon and take long, so it runs without the lock.
            lock.unlock();
            if (abandon)
                abandon(value);
        } else {
            shared->value.emplace(std::move(value));
            shared->done = true;
            shared->finished.notify_all();
        }
        g_object_unref(cancellable);
    });

    std::unique_lock lock(shared->mutex);
    // The predicate is checked once more at the deadline with the mutex held, so an outcome is
    // either taken here or left to abandon, never both.
    const bool done = shared->finished.wait_for(
        lock, std::chrono::milliseconds(secretStoreCallTimeoutMs), [&] { return shared->done; });
    if (!done) {
        // The flag is set under the lock, before cancelling: a thread that returns because of the
        // cancellation then already sees that nobody waits for its value.
        shared->abandoned = true;
        lock.unlock();
        g_cancellable_cancel(cancellable);
        g_object_unref(cancellable);
        return std::nullopt;
    }
    g_object_unref(cancellable);
    return std::move(shared->value);
}

// Null when the service cannot be reached; the error text is dropped. SECRET_SERVICE_NONE neither
// opens a session nor loads the collections in advance.
GObjectPtr<SecretService> connectService(GCancellable* cancellable)
{
    ErrorSlot slot;
    return GObjectPtr<SecretService>(secret_service_get_sync(SECRET_SERVICE_NONE, cancellable, &slot.error));
}

// The object path of the default collection when it exists and is unlocked;
// asked of the daemon each time, never from a cache, and never creating,
// unlocking or prompting for anything.
QByteArray unlockedDefaultCollection(SecretService* service, GCancellable* cancellable)
{
    ErrorSlot slot;
    const GObjectPtr<SecretCollection> alias(secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, &slot.error));
    // Null both on an error and when no default collection exists; callers treat the two alike.
    if (!alias)
        return {};
    // The proxy's cached "Locked" may lag behind the daemon: ask the daemon itself.
    const QByteArray collection(g_dbus_proxy_get_object_path(G_DBUS_PROXY(alias.get())));
    GVariant* reply = g_dbus_connection_call_sync(g_dbus_proxy_get_connection(G_DBUS_PROXY(service)),
        g_dbus_proxy_get_name(G_DBUS_PROXY(service)), collection.constData(), "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, secretStoreCallTimeoutMs, cancellable, &slot.error);
    if (!reply)
        return {};
    GVariant* locked = nullptr;
    g_variant_get(reply, "(v)", &locked);
    // An unreadable answer counts as locked. The type is tested first because
    // g_variant_get_boolean accepts nothing but a boolean.
    const bool isLocked
        = !locked || !g_variant_is_of_type(locked, G_VARIANT_TYPE_BOOLEAN) || g_variant_get_boolean(locked);
    if (locked)
        g_variant_unref(locked);
    g_variant_unref(reply);
    return isLocked ? QByteArray() : collection;
}

bool defaultCollectionUsable(GCancellable* cancellable)
{
    const GObjectPtr<SecretService> service = connectService(cancellable);
    return service && !unlockedDefaultCollection(service.get(), cancellable).isEmpty();
}

// Calls `each` for the items of `schema` that have `attributes`; false when the
// service cannot be asked.
bool searchItems(const Schema& schema, const SecretAttributes& attributes, SecretSearchFlags flags,
    GCancellable* cancellable, const std::function<void(SecretItem*)>& each)
{
    const GObjectPtr<SecretService> service = connectService(cancellable);
    if (!service)
        return false;
    GHashTable* table = attributeTable(attributes);
    ErrorSlot slot;
    GList* items = secret_service_search_sync(service.get(), schema.get(), table, flags, cancellable, &slot.error);
    g_hash_table_unref(table);
    // The items are only lent to `each`: they are released right after the loop, so a callback
    // must copy what it wants to keep.
    for (GList* it = items; it; it = it->next)
        each(SECRET_ITEM(it->data));
    g_list_free_full(items, g_object_unref);
    return slot.error == nullptr;
}

// Removes the unlocked items of `schema` that have `attributes`; false when the service cannot be asked.
bool clearItems(const Schema& schema, const SecretAttributes& attributes, GCancellable* cancellable)
{
    const GObjectPtr<SecretService> service = connectService(cancellable);
    if (!service)
        return false;
    GHashTable* table = attributeTable(attributes);
    ErrorSlot slot;
    // False without an error just means that none matched.
    secret_service_clear_sync(service.get(), schema.get(), table, cancellable, &slot.error);
    g_hash_table_unref(table);
    return slot.error == nullptr;
}

// Implements the store by packing each request into a closure for runBounded. The closures hold
// their own reference to the schema and never capture `this`, so a store may be destroyed while an
// overrun call is still on its thread.
class SecretServiceStore final : public SecretStore {
public:
    SecretServiceStore(const QString& schemaName, const QStringList& attributeNames)
        : m_schema(std::make_shared<Schema>(schemaName, attributeNames))
    {
    }

    bool isAvailable() override
    {
        return runBounded<bool>([](GCancellable* cancellable) {
            return defaultCollectionUsable(cancellable);
        }).value_or(false);
    }

    bool storeItem(const QString& label, const SecretAttributes& attributes, const QByteArray& secret) override
    {
        // Shared because std::function needs a copyable closure and SecretBuffer cannot be copied.
        // The bytes are wiped when the last closure goes, which after a timeout can be later than
        // the return from here.
        auto buffer = std::make_shared<SecretBuffer>(secret);
        const std::shared_ptr<Schema> schema = m_schema;
        const QByteArray labelText = label.toUtf8();
        const auto work = [schema, attributes, labelText, buffer](GCancellable* cancellable) {
            const GObjectPtr<SecretService> service = connectService(cancellable);
            if (!service)
                return false;
            // Checked before storing because libsecret would otherwise try to unlock a locked
            // collection, which can prompt. Passing on the path found here, not the default alias,
            // also keeps it from creating a missing collection.
            const QByteArray collection = unlockedDefaultCollection(service.get(), cancellable);
            if (collection.isEmpty())
                return false;
            GHashTable* table = attributeTable(attributes);
            SecretValue* value = secret_value_new(buffer->data(), gssize(buffer->size()), "text/plain");
            ErrorSlot slot;
            const bool stored = secret_service_store_sync(service.get(), schema->get(), table, collection.constData(),
                labelText.constData(), value, cancellable, &slot.error);
            secret_value_unref(value);
            g_hash_table_unref(table);
            return stored;
        };
        // An item stored after its caller gave up would be a secret nobody refers to.
        const auto abandon = [schema, attributes](bool& late) {
            // The call's own cancellable is already cancelled by now and would stop the removal at
            // once, hence the null.
            if (late)
                clearItems(*schema, attributes, nullptr);
        };
        return runBounded<bool>(work, abandon).value_or(false);
    }
    std::optional<QByteArray> loadItem(const SecretAttributes& attributes) override
    {
        const std::shared_ptr<Schema> schema = m_schema;
        const auto work = [schema, attributes](GCancellable* cancellable) -> std::optional<QByteArray> {
            std::optional<QByteArray> secret;
            bool first = true;
            // Loads the secrets of unlocked items only: nothing is unlocked and nothing
            // prompts, and a locked item comes back without its secret.
            searchItems(*schema, attributes, SECRET_SEARCH_LOAD_SECRETS, cancellable, [&](SecretItem* item) {
                // Without SECRET_SEARCH_ALL libsecret returns at most one match; the flag keeps
                // the result to the first item in any case.
                if (!std::exchange(first, false))
                    return;
                if (SecretValue* value = secret_item_get_secret(item)) {
                    gsize length = 0;
                    const gchar* bytes = secret_value_get(value, &length);
                    // Copied with its explicit length, so zero bytes inside the secret survive and
                    // the value can be released straight away.
                    secret = QByteArray(bytes, qsizetype(length));
                    secret_value_unref(value);
                }
            });
            return secret;
        };
        // Nobody receives a secret that arrives late, so its bytes are wiped before they are
        // freed.
        const auto abandon = [](std::optional<QByteArray>& late) {
            if (late && !late->isEmpty())
                explicit_bzero(late->data(), late->size());
        };
        // The outer optional is empty after a timeout, the inner one when there is no secret or
        // the service failed; the caller sees none either way.
        std::optional<std::optional<QByteArray>> outcome = runBounded<std::optional<QByteArray>>(work, abandon);
        if (!outcome)
            return std::nullopt;
        return std::move(*outcome);
    }

    std::optional<QList<SecretAttributes>> findItems(const SecretAttributes& attributes) override
    {
        const std::shared_ptr<Schema> schema = m_schema;
        // An empty list means that the service answered and nothing matched, while none means that
        // it could not be asked. SECRET_SEARCH_ALL includes locked items, whose attributes are
        // readable without unlocking.
        const auto work = [schema, attributes](GCancellable* cancellable) -> std::optional<QList<SecretAttributes>> {
            QList<SecretAttributes> found;
            if (!searchItems(*schema, attributes, SECRET_SEARCH_ALL, cancellable,
                    [&found](SecretItem* item) { found.append(attributesOf(item)); }))
                return std::nullopt;
            return found;
        };
        auto outcome = runBounded<std::optional<QList<SecretAttributes>>>(work);
        if (!outcome)
            return std::nullopt;
        return std::move(*outcome);
    }

    bool removeItems(const SecretAttributes& attributes) override
    {
        const std::shared_ptr<Schema> schema = m_schema;
        // After a timeout false does not tell whether items were removed: the daemon may have
        // acted before the cancellation reached it.
        return runBounded<bool>([schema, attributes](GCancellable* cancellable) {
            return clearItems(*schema, attributes, cancellable);
        }).value_or(false);
    }

private:
    std::shared_ptr<Schema> m_schema;
};

// State of the single probe per process, guarded by its mutex. startedAt is set together with
// started, and usable means something only once done is true.
struct Probe {
    std::mutex mutex;
    std::condition_variable finished;
    bool started = false;
    bool done = false;
    bool usable = false;
    std::chrono::steady_clock::time_point startedAt;
};

Probe& probe()
{
    static Probe* state = new Probe; // read by keyring threads until the process ends
    return *state;
}

} // namespace

std::unique_ptr<SecretStore> makeSecretServiceStore(const QString& schemaName, const QStringList& attributeNames)
{
    return std::make_unique<SecretServiceStore>(schemaName, attributeNames);
}

void startSecretServiceProbe()
{
    Probe& state = probe();
    {
        // Testing and setting started under one lock lets a single caller launch the probe; later
        // calls return at once and the answer is never refreshed.
        const std::lock_guard lock(state.mutex);
        if (state.started)
            return;
        state.started = true;
        state.startedAt = std::chrono::steady_clock::now();
    }
    // This task holds one keyring thread while runBounded waits for a second one, so the pool
    // needs at least two threads.
    keyringThreads().start([&state] {
        const bool usable = runBounded<bool>([](GCancellable* cancellable) {
            return defaultCollectionUsable(cancellable);
        }).value_or(false);
        const std::lock_guard lock(state.mutex);
        state.done = true;
        state.usable = usable;
        state.finished.notify_all();
    });
}

bool secretServiceProbeResult()
{
    startSecretServiceProbe();
    Probe& state = probe();
    std::unique_lock lock(state.mutex);
    // The deadline counts from the start of the probe, not from this call: asked 1500 ms after the
    // start, this waits at most 500 ms more, and after 2000 ms not at all.
    state.finished.wait_until(
        lock, state.startedAt + std::chrono::milliseconds(secretStoreCallTimeoutMs), [&] { return state.done; });
    return state.done && state.usable;
}

} // namespace vorlane::platform
