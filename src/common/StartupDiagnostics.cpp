/*
 * Probes the operating system, the runtime libraries and, on request, the module list, and writes
 * what it finds to the start-up beacon line by line. A phase line goes out before each probe, so
 * the last one in the file tells where a process stopped. Probes run through runGuardedProbe,
 * which turns a fault into a line and lets the next probe run. Its jump buffer and flag are shared
 * by the whole file, so probes run one at a time and never nested. The library and module probes
 * both read the loaded objects through forEachModule.
 */
#include "common/StartupDiagnostics.h"

#include "common/StartupBeacon.h"

#include <QtGlobal>

#include <csetjmp>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace vorlane::app::entry {

namespace {

using vorlane::logging::appendStartupBeaconLine;

// Only existence counts: a variable set to "0" or to nothing still switches its probe on.
bool environmentVariableExists(const char* name)
{
    return std::getenv(name) != nullptr;
}

// One loaded object: its address range, with end exclusive, and its path, cut to 511 bytes.
struct ModuleInfo {
    unsigned long long base = 0;
    unsigned long long end = 0;
    char name[512] = {};
};

// The loaded objects of the process; the main program has no name of its own.
template <typename Visit> void forEachModule(Visit visit)
{
    // The callback is a plain function pointer, so the lambda captures nothing and reaches the
    // visitor through the data argument.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            ModuleInfo module;
            // Starts at the largest value so that the first PT_LOAD segment replaces it. Segments
            // at 0x0 (size 0x1000) and 0x2000 (size 0x500) give low 0 and high 0x2500, to which
            // the load address is added below.
            unsigned long long low = ~0ull;
            unsigned long long high = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& header = info->dlpi_phdr[i];
                if (header.p_type != PT_LOAD)
                    continue;
                low = std::min<unsigned long long>(low, header.p_vaddr);
                high = std::max<unsigned long long>(high, header.p_vaddr + header.p_memsz);
            }
            // No PT_LOAD segment was met: the range becomes empty instead of wrapping around.
            if (low == ~0ull)
                low = high = 0;
            module.base = info->dlpi_addr + low;
            module.end = info->dlpi_addr + high;
            const char* name = info->dlpi_name;
            if (!name || !*name) {
                // readlink writes no terminator, hence the byte held back and the zero set at n;
                // on failure the name is empty.
                const ssize_t n = ::readlink("/proc/self/exe", module.name, sizeof(module.name) - 1);
                module.name[n > 0 ? n : 0] = '\0';
            } else {
                std::snprintf(module.name, sizeof(module.name), "%s", name);
            }
            // A non-zero result ends dl_iterate_phdr, so a visitor returns true to go on and false
            // to stop.
            return (*static_cast<Visit*>(data))(module) ? 0 : 1;
        },
        &visit);
}

// The result points into the argument and lives no longer than it does.
const char* baseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// "6.0.30" of ".../libstdc++.so.6.0.30" after resolving links; "?" without a number.
void versionFromPath(const char* path, char* out, std::size_t size)
{
    char resolved[4096];
    // When the path can't be resolved, the name as given is used.
    const char* name = ::realpath(path, resolved) ? baseName(resolved) : baseName(path);
    // "libc.so.6" gives "6"; "libfoo.so" has no ".so." and gives "?", as does a name that ends
    // right after it.
    const char* so = std::strstr(name, ".so.");
    std::snprintf(out, size, "%s", so && so[4] ? so + 4 : "?");
}

// The buffer is valid only while the runGuardedProbe call that filled it is still running; the
// flag tells the handler when it may jump.
sigjmp_buf g_probeJump;
volatile sig_atomic_t g_probeActive = 0;

void probeFaultHandler(int)
{
    if (g_probeActive)
        siglongjmp(g_probeJump, 1);
}

constexpr int kProbeSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL };

} // namespace

// Swaps in the fault handler for the four signals, runs the probe and puts the earlier handlers
// back on both paths.
bool runGuardedProbe(void (*probe)(), const char* faultLine)
{
    struct sigaction guard { };
    guard.sa_handler = probeFaultHandler;
    // The handler is left by a jump, not by a return, so the signal must not stay blocked, or a
    // later fault would not reach it.
    guard.sa_flags = SA_NODEFER;
    sigemptyset(&guard.sa_mask);
    struct sigaction previous[sizeof(kProbeSignals) / sizeof(kProbeSignals[0])];
    for (std::size_t i = 0; i < sizeof(kProbeSignals) / sizeof(kProbeSignals[0]); ++i)
        ::sigaction(kProbeSignals[i], &guard, &previous[i]);
    bool completed = true;
    // Returns 0 on the direct call and 1 when the handler jumps back, which leads to the else
    // branch. The second argument saves the signal mask, so the jump restores it too.
    if (sigsetjmp(g_probeJump, 1) == 0) {
        g_probeActive = 1;
        probe();
    } else {
        completed = false;
    }
    g_probeActive = 0;
    for (std::size_t i = 0; i < sizeof(kProbeSignals) / sizeof(kProbeSignals[0]); ++i)
        ::sigaction(kProbeSignals[i], &previous[i], nullptr);
    // Written only after the earlier handlers are back, so a fault during the write goes to them.
    if (!completed)
        appendStartupBeaconLine(faultLine);
    return completed;
}

void logOsVersion()
{
    utsname info {};
    char line[256];
    if (::uname(&info) != 0) {
        std::snprintf(line, sizeof(line), "diag/os uname_status=-1");
    } else {
        // The precisions bound the line: 184 characters of values and 58 of fixed text make 242,
        // which fits the 256 bytes.
        std::snprintf(line, sizeof(line),
            "diag/os uname_status=0 sysname=%.40s release=%.64s machine=%.16s version=%.64s", info.sysname,
            info.release, info.machine, info.version);
    }
    appendStartupBeaconLine(line);
}

void logRuntimeDllVersions()
{
    // These are compared exactly with the file names of loaded objects, so the version suffix
    // belongs to the name.
    static const char* const libraries[] = { "libc.so.6", "libstdc++.so.6", "libgcc_s.so.1", "libm.so.6",
        "libQt6Core.so.6", "libQt6Gui.so.6", "libQt6Quick.so.6", "libGL.so.1", "libEGL.so.1", "libvulkan.so.1" };
    for (const char* library : libraries)
        logDllVersion(library);
}

// Looks among the loaded objects first, so that a library already in the process is reported
// without a load of its own.
void logDllVersion(const char* libraryName)
{
    char name[65];
    std::snprintf(name, sizeof(name), "%s", libraryName ? libraryName : "");
    char path[512] = {};
    forEachModule([&](const ModuleInfo& module) {
        if (std::strcmp(baseName(module.name), name) != 0)
            return true;
        // Copied out because the module lives only for this step of the walk; a path still empty
        // afterwards means that no object matched.
        std::snprintf(path, sizeof(path), "%s", module.name);
        return false;
    });
    if (path[0] != '\0') {
        char version[64];
        versionFromPath(path, version, sizeof(version));
        char line[1024];
        std::snprintf(line, sizeof(line), "diag/dll name=%s loaded=1 version=%s path=%s", name, version, path);
        appendStartupBeaconLine(line);
        return;
    }
    // Tests whether the loader can find the library. RTLD_LOCAL keeps its symbols out of the
    // lookup of other objects, and the handle is closed once the line is written.
    void* handle = ::dlopen(name, RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears the error as it returns it, so it is read once; a long text is cut to the
        // line buffer.
        const char* error = ::dlerror();
        char line[256];
        std::snprintf(
            line, sizeof(line), "diag/dll name=%s loaded=0 probe_loaded=0 err=\"%s\"", name, error ? error : "unknown");
        appendStartupBeaconLine(line);
        return;
    }
    // The link map names the file the loader chose and must be read before dlclose. If the query
    // fails, the path stays empty.
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        std::snprintf(path, sizeof(path), "%s", map->l_name);
    char line[768];
    std::snprintf(line, sizeof(line), "diag/dll name=%s loaded=0 probe_loaded=1 path=%s", name, path);
    appendStartupBeaconLine(line);
    ::dlclose(handle);
}

void logLoadedModules()
{
    constexpr unsigned long kMaxListed = 512;
    unsigned long count = 0;
    // A walk of its own, so that the count covers all modules even when the list below stops
    // early.
    forEachModule([&](const ModuleInfo&) {
        ++count;
        return true;
    });
    char line[768];
    std::snprintf(line, sizeof(line), "diag/modlist count=%lu", count);
    appendStartupBeaconLine(line);
    unsigned long listed = 0;
    forEachModule([&](const ModuleInfo& module) {
        // The old value is compared: modules 1 to 512 see 0 to 511 and are listed, while the 513th
        // sees 512 and ends the walk.
        if (listed++ >= kMaxListed)
            return false;
        std::snprintf(line, sizeof(line), "diag/mod base=0x%016llx end=0x%016llx size=0x%llx name=%s", module.base,
            module.end, module.end - module.base, module.name);
        appendStartupBeaconLine(line);
        return true;
    });
}

void probeD3D11Device()
{
    // Direct3D 11 does not exist on this platform.
    appendStartupBeaconLine("diag/d3d11 status=d3d11_dll_missing");
}

// With neither variable set and no fault, the beacon gets diag_begin, the OS line, diag_modules,
// ten library lines, two skip lines and diag_end.
void runStartupDiagnostics()
{
    appendStartupBeaconLine("phase=diag_begin");
    runGuardedProbe(logOsVersion, "diag/os seh_in_probe=1");
    appendStartupBeaconLine("phase=diag_modules");
    runGuardedProbe(logRuntimeDllVersions, "diag/modules seh_in_probe=1");
    if (environmentVariableExists("VORLANE_ENABLE_DIAG_MODULE_LIST")) {
        appendStartupBeaconLine("phase=diag_modlist");
        runGuardedProbe(logLoadedModules, "diag/modlist seh_in_probe=1");
    } else {
        // The skip is recorded too, so a beacon without module lines shows that the list was not
        // asked for.
        appendStartupBeaconLine("phase=diag_modlist_skipped_default_safe");
    }
    if (environmentVariableExists("VORLANE_ENABLE_DIAG_D3D11")) {
        appendStartupBeaconLine("phase=diag_d3d11");
        runGuardedProbe(probeD3D11Device, "diag/d3d11 seh_in_probe=1");
    } else {
        appendStartupBeaconLine("phase=diag_d3d11_skipped_default_safe");
    }
    appendStartupBeaconLine("phase=diag_end");
}

} // namespace vorlane::app::entry
