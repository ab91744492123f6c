#include "common/internal/ExceptionText.h"

#include <dlfcn.h>

#include <cstdlib>
#include <exception>
#include <typeinfo>

// An exception that is unwinding through destructors is not yet "current" for
// std::current_exception(), so the text is taken when it is thrown: the C++
// runtime's throw entry is interposed, records a copy of what() per thread and
// hands over to the real one.

namespace {

struct ThrownRecord {
    bool valid = false;
    bool standard = false;
    int uncaughtBefore = 0;
    char what[512] = {};
};

thread_local ThrownRecord tlsThrown;

// The compiler knows the throw entry with an untyped type-info argument.
using ThrowFunction = void (*)(void*, void*, void (*)(void*));

ThrowFunction realThrow()
{
    static const ThrowFunction function = reinterpret_cast<ThrowFunction>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return function;
}

void recordThrow(void* object, std::type_info* type) noexcept
{
    ThrownRecord& record = tlsThrown;
    record.valid = true;
    record.uncaughtBefore = std::uncaught_exceptions();
    record.what[0] = '\0';
    void* adjusted = object;
    record.standard = type && typeid(std::exception).__do_catch(type, &adjusted, 1);
    if (!record.standard)
        return;
    const char* text = static_cast<const std::exception*>(adjusted)->what();
    std::size_t i = 0;
    for (; text && text[i] != '\0' && i + 1 < sizeof(record.what); ++i)
        record.what[i] = text[i];
    record.what[i] = '\0';
}

QString describeStandard(const char* what)
{
    const QString text = QString::fromUtf8(what ? what : "").trimmed();
    return text.isEmpty() ? QStringLiteral("std::exception") : text;
}

} // namespace

extern "C" [[noreturn]] void __cxa_throw(void* object, void* type, void (*destructor)(void*))
{
    recordThrow(object, static_cast<std::type_info*>(type));
    const ThrowFunction function = realThrow();
    if (!function)
        std::abort();
    function(object, type, destructor);
    std::abort();
}

namespace vorlane::logging::internal {

QString describeCurrentException()
{
    const ThrownRecord& record = tlsThrown;
    const int uncaught = std::uncaught_exceptions();
    if (uncaught > 0 && record.valid && record.uncaughtBefore < uncaught)
        return record.standard ? describeStandard(record.what) : QStringLiteral("unknown non-std exception");

    const std::exception_ptr current = std::current_exception();
    if (!current)
        return QString();
    try {
        std::rethrow_exception(current);
    } catch (const std::exception& e) {
        return describeStandard(e.what());
    } catch (...) {
        return QStringLiteral("unknown non-std exception");
    }
}

} // namespace vorlane::logging::internal
