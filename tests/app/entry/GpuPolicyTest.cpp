/*
 * Follows a GPU choice along its whole path: options and environment variables become a request,
 * the request is resolved against a list of adapters, and the resolution is then exported to a
 * child environment or printed as a log line. Most tests walk a table of named rows and stream the
 * row's name into each failure. Resolution usually receives a callable that returns a fixed list
 * and counts its calls, so those results don't depend on the machine's hardware. The exception
 * asks the real enumerator and holds only where no DXGI factory can be created.
 */
#include "common/GpuPolicy.h"

#include "platform/DxgiAdapters.h"

#include "support/QStringPrinting.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vorlane::gpu;

namespace {

using vorlane::test::ScopedEnv;

// Option lookup skips element 0 as the program path, so arguments passed without this prefix would
// lose their first option.
QStringList withProgram(const QStringList& arguments)
{
    return QStringList { QStringLiteral("vorlane") } + arguments;
}

// Marks the LUID as valid; the software flag and any other field keep their defaults.
GpuAdapterInfo adapter(const char* description, qint32 high, quint32 low)
{
    GpuAdapterInfo info;
    info.description = QString::fromUtf8(description);
    info.luid = { high, low, true };
    return info;
}

// The list and trace are captured by value, but calls stays a bare pointer, so the counter must
// outlive the returned callable.
HardwareAdapterEnumerator fixedAdapters(QList<GpuAdapterInfo> adapters, QString trace, int* calls)
{
    return [adapters, trace, calls](QString* diagnostic) {
        // Adds to the caller's counter without resetting it, so a test that checks the count needs
        // a fresh zero for each resolution.
        ++*calls;
        // The enumerator signature allows a null diagnostic for callers that don't want the trace.
        if (diagnostic)
            *diagnostic = trace;
        return adapters;
    };
}

} // namespace

// Pins the precedence rules. A non-empty option beats the variable, while an empty or valueless
// one falls through to it: "--gpu-policy=" with " Software " in the environment gives software
// from env:VORLANE_GPU_POLICY. With no policy given, a LUID text alone selects adapter_luid, even
// if that text can't be parsed. An unknown policy name keeps the default policy and is quoted in
// the source.
TEST(GpuPolicyRequest, FromOptionsAndEnvironment)
{
    struct Case {
        const char* name;
        QStringList arguments;
        std::optional<QByteArray> policyEnv;
        std::optional<QByteArray> luidEnv;
        GpuPolicy policy;
        // May be empty even when the policy is adapter_luid: "7:" still counts as asking for a
        // LUID, and resolution deals with the missing value later.
        std::optional<GpuAdapterLuid> luid;
        // Names the input that decided the policy, not where the LUID came from. The last row
        // reads its LUID from the environment yet expects cli:--gpu-policy.
        const char* source;
    };
    // 31 is 0x1F, so the hexadecimal, decimal and mixed spellings in the rows must all give this
    // one value.
    const GpuAdapterLuid luid7_31 { 7, 31, true };
    const Case cases[] = {
        { "nothing", {}, std::nullopt, std::nullopt, GpuPolicy::auto_high_performance, std::nullopt, "default" },
        { "option with =", { QStringLiteral("--gpu-policy=HP") }, std::nullopt, std::nullopt,
            GpuPolicy::auto_high_performance, std::nullopt, "cli:--gpu-policy" },
        { "option pair", { QStringLiteral("--gpu-policy"), QStringLiteral("platform") }, QByteArray("sw"), std::nullopt,
            GpuPolicy::platform_default, std::nullopt, "cli:--gpu-policy" },
        { "empty option falls back to env", { QStringLiteral("--gpu-policy=") }, QByteArray(" Software "), std::nullopt,
            GpuPolicy::software, std::nullopt, "env:VORLANE_GPU_POLICY" },
        { "option last falls back to env", { QStringLiteral("--gpu-policy") }, QByteArray("default"), std::nullopt,
            GpuPolicy::platform_default, std::nullopt, "env:VORLANE_GPU_POLICY" },
        { "next option taken as the value", { QStringLiteral("--gpu-policy"), QStringLiteral("--debug") }, std::nullopt,
            std::nullopt, GpuPolicy::auto_high_performance, std::nullopt, "default(invalid_policy='--debug')" },
        { "luid alone, hex", { QStringLiteral("--gpu-adapter-luid=0x7:0x1F") }, std::nullopt, std::nullopt,
            GpuPolicy::adapter_luid, luid7_31, "cli:--gpu-adapter-luid" },
        { "luid alone, decimal from env", {}, std::nullopt, QByteArray(" 7:31 "), GpuPolicy::adapter_luid, luid7_31,
            "env:VORLANE_GPU_ADAPTER_LUID" },
        { "malformed luid still asks for a luid", { QStringLiteral("--gpu-adapter-luid=7:") }, std::nullopt,
            std::nullopt, GpuPolicy::adapter_luid, std::nullopt, "cli:--gpu-adapter-luid" },
        { "invalid policy keeps default but keeps the luid", { QStringLiteral("--gpu-policy=Fastest") }, std::nullopt,
            QByteArray("7:31"), GpuPolicy::auto_high_performance, luid7_31, "default(invalid_policy='Fastest')" },
        { "policy from option, luid from env", { QStringLiteral("--gpu-policy=luid") }, std::nullopt,
            QByteArray("0x7:31"), GpuPolicy::adapter_luid, luid7_31, "cli:--gpu-policy" },
    };
    for (const Case& c : cases) {
        // Both guards are named locals so that they live until the end of the iteration. An
        // unnamed temporary would be destroyed at the end of its own statement, before the request
        // is read.
        const ScopedEnv policyEnv("VORLANE_GPU_POLICY", c.policyEnv);
        const ScopedEnv luidEnv("VORLANE_GPU_ADAPTER_LUID", c.luidEnv);
        const GpuPolicyRequest request = readGpuPolicyRequest(withProgram(c.arguments));
        EXPECT_EQ(request.policy, c.policy) << c.name;
        EXPECT_EQ(request.luid, c.luid) << c.name;
        EXPECT_EQ(request.source, QString::fromUtf8(c.source)) << c.name;
    }
}

// Names are matched after trimming and without regard to case, and several aliases lead to one
// policy. Empty or unknown text gives nullopt instead of a default, which lets a caller tell a bad
// name from a chosen one.
TEST(GpuPolicyNames, ParseAndPrint)
{
    const std::pair<const char*, std::optional<GpuPolicy>> cases[] = {
        { "auto_high_performance", GpuPolicy::auto_high_performance },
        { " AUTO ", GpuPolicy::auto_high_performance },
        { "high_performance", GpuPolicy::auto_high_performance },
        { "hp", GpuPolicy::auto_high_performance },
        { "platform_default", GpuPolicy::platform_default },
        { "Platform", GpuPolicy::platform_default },
        { "default", GpuPolicy::platform_default },
        { "adapter_luid", GpuPolicy::adapter_luid },
        { "luid", GpuPolicy::adapter_luid },
        { "software", GpuPolicy::software },
        { "SW", GpuPolicy::software },
        { "", std::nullopt },
        { "high performance", std::nullopt },
        { "gpu", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseGpuPolicyName(QString::fromUtf8(text)), expected) << text;

    // Each printed name must parse back to its own policy, which the child environment relies on.
    // The list is written by hand, so a new policy has to be added here to be covered.
    for (GpuPolicy policy :
        { GpuPolicy::auto_high_performance, GpuPolicy::platform_default, GpuPolicy::adapter_luid, GpuPolicy::software })
        EXPECT_EQ(parseGpuPolicyName(gpuPolicyName(policy)), policy);
    // 9 matches none of the policies used here; printing such a value yields platform_default
    // rather than an empty name.
    EXPECT_EQ(gpuPolicyName(static_cast<GpuPolicy>(9)), QStringLiteral("platform_default"));
}

// Both halves are required, each in decimal or 0x form, with spaces allowed around them. The high
// half is read as 32 unsigned bits and stored signed, so 0xffffffff becomes -1, while 4294967296,
// one past the 32-bit range, is rejected rather than wrapped.
TEST(GpuAdapterLuidText, ParseAndFormat)
{
    const std::pair<const char*, std::optional<GpuAdapterLuid>> cases[] = {
        { "0x7:0x1F", GpuAdapterLuid { 7, 31, true } },
        { "7:31", GpuAdapterLuid { 7, 31, true } },
        { " 0X7 : 31 ", GpuAdapterLuid { 7, 31, true } },
        { "0xffffffff:0", GpuAdapterLuid { -1, 0, true } },
        { ":5", std::nullopt },
        { "5:", std::nullopt },
        { "57", std::nullopt },
        { "x:5", std::nullopt },
        { "0x:5", std::nullopt },
        { "5:-1", std::nullopt },
        { "4294967296:1", std::nullopt },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parseAdapterLuid(QString::fromUtf8(text)), expected) << text;

    EXPECT_EQ(formatAdapterLuid({ 0, 255, true }), QStringLiteral("0x0:0xff"));
    EXPECT_EQ(formatAdapterLuid({ -1, 0x1f, true }), QStringLiteral("0xffffffff:0x1f"));
    // The valid flag decides alone: the numbers 3 and 4 are ignored when it is false.
    EXPECT_EQ(formatAdapterLuid({ 3, 4, false }), QStringLiteral("(none)"));
    // Both halves exceed the signed 32-bit range once printed: -2 becomes 0xfffffffe and
    // 4000000000 becomes 0xee6b2800. Parsing either as a signed number would break the round trip.
    const GpuAdapterLuid luid { -2, 4000000000u, true };
    EXPECT_EQ(parseAdapterLuid(formatAdapterLuid(luid)), luid) << "the printed form reads back";
}

TEST(GpuPolicyResolutionTable, AgainstEnumeratedAdapters)
{
    // Order matters, since the automatic policy takes the first entry. The halves are chosen so
    // that 0:2 shares its high part with the first adapter and its low part with the second, yet
    // matches neither.
    const QList<GpuAdapterInfo> twoAdapters = { adapter("Fast GPU", 0, 0x1f), adapter("Slow GPU", 1, 2) };
    const QString twoTrace
        = QStringLiteral("factory6=1; hw[0]=Fast GPU(luid=0x0:0x1f,vram_mb=4); hw[1]=Slow GPU(luid=0x1:0x2,vram_mb=0)");
    const QString softwareTrace = QStringLiteral("factory6=1; skip[0]=software:Basic Render Driver");

    struct Case {
        const char* name;
        GpuPolicyRequest request;
        QList<GpuAdapterInfo> adapters;
        QString trace;
        GpuPolicy resolved;
        std::optional<GpuAdapterLuid> resolvedLuid;
        const char* description;
        // Empty when the request was met. Otherwise it holds a reason, followed by the enumeration
        // trace in square brackets if that trace isn't empty.
        QString fallback;
        // Expected enumerator calls. Platform default, software and a missing LUID are settled
        // without looking at adapters, so they expect 0; a LUID that is present but unmatched
        // expects 1.
        int enumerations;
    };
    const Case cases[] = {
        { "auto picks the first", { GpuPolicy::auto_high_performance, std::nullopt, QStringLiteral("default") },
            twoAdapters, twoTrace, GpuPolicy::auto_high_performance, GpuAdapterLuid { 0, 0x1f, true }, "Fast GPU", {},
            1 },
        { "auto with only software", { GpuPolicy::auto_high_performance, std::nullopt, QStringLiteral("default") }, {},
            softwareTrace, GpuPolicy::platform_default, std::nullopt, "",
            QStringLiteral("no_hardware_adapter_enumerated[") + softwareTrace + QLatin1Char(']'), 1 },
        { "auto, nothing and no trace", { GpuPolicy::auto_high_performance, std::nullopt, QStringLiteral("default") },
            {}, {}, GpuPolicy::platform_default, std::nullopt, "", QStringLiteral("no_hardware_adapter_enumerated"),
            1 },
        { "platform default never enumerates", { GpuPolicy::platform_default, std::nullopt, QStringLiteral("x") },
            twoAdapters, twoTrace, GpuPolicy::platform_default, std::nullopt, "", {}, 0 },
        { "software never enumerates", { GpuPolicy::software, std::nullopt, QStringLiteral("x") }, twoAdapters,
            twoTrace, GpuPolicy::software, std::nullopt, "", {}, 0 },
        { "luid matches the second", { GpuPolicy::adapter_luid, GpuAdapterLuid { 1, 2, true }, QStringLiteral("x") },
            twoAdapters, twoTrace, GpuPolicy::adapter_luid, GpuAdapterLuid { 1, 2, true }, "Slow GPU", {}, 1 },
        { "luid needs both halves", { GpuPolicy::adapter_luid, GpuAdapterLuid { 0, 2, true }, QStringLiteral("x") },
            twoAdapters, twoTrace, GpuPolicy::platform_default, std::nullopt, "",
            QStringLiteral("adapter_luid_not_found_among_hw_adapters[") + twoTrace + QLatin1Char(']'), 1 },
        { "luid not found, no trace", { GpuPolicy::adapter_luid, GpuAdapterLuid { 5, 5, true }, QStringLiteral("x") },
            {}, {}, GpuPolicy::platform_default, std::nullopt, "",
            QStringLiteral("adapter_luid_not_found_among_hw_adapters"), 1 },
        { "luid missing", { GpuPolicy::adapter_luid, std::nullopt, QStringLiteral("x") }, twoAdapters, twoTrace,
            GpuPolicy::platform_default, std::nullopt, "", QStringLiteral("adapter_luid_missing_or_invalid"), 0 },
        { "invalid policy with a luid uses auto",
            { GpuPolicy::auto_high_performance, GpuAdapterLuid { 1, 2, true },
                QStringLiteral("default(invalid_policy='x')") },
            twoAdapters, twoTrace, GpuPolicy::auto_high_performance, GpuAdapterLuid { 0, 0x1f, true }, "Fast GPU", {},
            1 },
    };
    for (const Case& c : cases) {
        int calls = 0;
        const GpuPolicyResolution r = resolveGpuPolicy(c.request, fixedAdapters(c.adapters, c.trace, &calls));
        // The requested fields must survive unchanged even when resolution falls back, because the
        // export and the log line use them.
        EXPECT_EQ(r.requestedPolicy, c.request.policy) << c.name;
        EXPECT_EQ(r.requestedLuid, c.request.luid) << c.name;
        EXPECT_EQ(r.requestSource, c.request.source) << c.name;
        EXPECT_EQ(r.resolvedPolicy, c.resolved) << c.name;
        EXPECT_EQ(r.resolvedLuid, c.resolvedLuid) << c.name;
        EXPECT_EQ(r.resolvedAdapterDescription, QString::fromUtf8(c.description)) << c.name;
        EXPECT_EQ(r.fallbackReason, c.fallback) << c.name;
        EXPECT_EQ(calls, c.enumerations) << c.name;
    }
}

// Builds the snapshot by hand, so filtering and trace text can be checked without DXGI.
TEST(GpuAdapterEnumeration, FiltersSoftwareAndTracesEachAdapter)
{
    vorlane::platform::DxgiAdapterSnapshot snapshot;
    snapshot.factoryCreated = true;
    // Shows up in the trace as factory6=1, and as factory6=0 once it is cleared further down.
    snapshot.preferenceOrder = true;
    vorlane::platform::DxgiAdapterEntry gpu;
    gpu.description = QStringLiteral("Fast GPU");
    gpu.luidLow = 0x1f;
    // 4 MiB plus 1000 bytes: the trace prints whole mebibytes, so the remainder is dropped and
    // vram_mb is 4.
    gpu.dedicatedVideoMemory = (4ull << 20) + 1000;
    vorlane::platform::DxgiAdapterEntry unreadable;
    // An entry with no readable description is dropped without a trace item, but it still uses up
    // its index. That is why the software adapter after it appears as skip[2], not skip[1].
    unreadable.descriptionReadable = false;
    vorlane::platform::DxgiAdapterEntry software;
    software.description = QStringLiteral("Basic Render Driver");
    software.software = true;
    snapshot.adapters = { gpu, unreadable, software };

    QString trace;
    const QList<GpuAdapterInfo> adapters = hardwareAdaptersFromSnapshot(snapshot, &trace);
    // Must be an ASSERT: the at(0) calls below would be out of range on an empty list.
    ASSERT_EQ(adapters.size(), 1);
    EXPECT_EQ(adapters.at(0).description, QStringLiteral("Fast GPU"));
    EXPECT_EQ(adapters.at(0).luid, (GpuAdapterLuid { 0, 0x1f, true }));
    EXPECT_FALSE(adapters.at(0).software);
    EXPECT_EQ(trace,
        QStringLiteral("factory6=1; hw[0]=Fast GPU(luid=0x0:0x1f,vram_mb=4); skip[2]=software:Basic Render Driver"));

    snapshot.preferenceOrder = false;
    // Seventy copies of one adapter also show that equal LUIDs aren't merged, since 64 of them
    // come back.
    snapshot.adapters = QList<vorlane::platform::DxgiAdapterEntry>(70, gpu);
    EXPECT_EQ(hardwareAdaptersFromSnapshot(snapshot, nullptr).size(), 64) << "at most 64 adapters";
    // Reuses the trace string from the first call; the startsWith check passes only if the old
    // text is replaced rather than appended to.
    hardwareAdaptersFromSnapshot(snapshot, &trace);
    EXPECT_TRUE(trace.startsWith(QLatin1String("factory6=0; hw[0]=")));
}

// This platform has no DXGI: an empty list with the factory diagnostic, and the
// default request falls back to the platform's own choice.
TEST(GpuAdapterEnumeration, ThisPlatformHasNoFactory)
{
    // Starts with leftover text to prove that enumeration overwrites the diagnostic.
    QString trace = QStringLiteral("stale");
    EXPECT_TRUE(enumerateHardwareAdapters(&trace).isEmpty());
    EXPECT_EQ(trace, QStringLiteral("create_dxgi_factory_failed"));
    EXPECT_FALSE(defaultAdapterLuid().has_value());

    // With no enumerator passed, resolution uses the real one, as the factory diagnostic inside
    // the fallback reason shows.
    const GpuPolicyResolution r = resolveGpuPolicy(GpuPolicyRequest {});
    EXPECT_EQ(r.resolvedPolicy, GpuPolicy::platform_default);
    EXPECT_EQ(r.fallbackReason, QStringLiteral("no_hardware_adapter_enumerated[create_dxgi_factory_failed]"));
}

// What is exported is the request, not the outcome. No adapters are offered here, so the LUID row
// resolves to platform_default, yet the child must still receive adapter_luid and 0x7:0x9. The
// variables are the ones the request reader consults, so a child can repeat the same choice.
TEST(GpuPolicyChildEnvironment, PassesTheRequestOn)
{
    struct Case {
        const char* name;
        GpuPolicyRequest request;
        // nullopt means the variable must be absent, which differs from being present but empty.
        std::optional<QString> policy;
        std::optional<QString> luid;
    };
    const Case cases[] = {
        { "default request adds nothing", {}, std::nullopt, std::nullopt },
        { "luid request",
            { GpuPolicy::adapter_luid, GpuAdapterLuid { 7, 9, true }, QStringLiteral("cli:--gpu-adapter-luid") },
            QStringLiteral("adapter_luid"), QStringLiteral("0x7:0x9") },
        { "software", { GpuPolicy::software, std::nullopt, QStringLiteral("env:VORLANE_GPU_POLICY") },
            QStringLiteral("software"), std::nullopt },
        { "default policy with a luid",
            { GpuPolicy::auto_high_performance, GpuAdapterLuid { 1, 2, true }, QStringLiteral("x") },
            QStringLiteral("auto_high_performance"), QStringLiteral("0x1:0x2") },
    };
    for (const Case& c : cases) {
        int calls = 0;
        const GpuPolicyResolution r = resolveGpuPolicy(c.request, fixedAdapters({}, {}, &calls));
        QProcessEnvironment environment;
        // An unrelated entry that must remain beside the exported ones.
        environment.insert(QStringLiteral("KEEP"), QStringLiteral("1"));
        exportGpuPolicyEnvironment(environment, r);
        EXPECT_EQ(environment.contains(QStringLiteral("VORLANE_GPU_POLICY")), c.policy.has_value()) << c.name;
        if (c.policy) {
            EXPECT_EQ(environment.value(QStringLiteral("VORLANE_GPU_POLICY")), *c.policy) << c.name;
        }
        EXPECT_EQ(environment.contains(QStringLiteral("VORLANE_GPU_ADAPTER_LUID")), c.luid.has_value()) << c.name;
        if (c.luid) {
            EXPECT_EQ(environment.value(QStringLiteral("VORLANE_GPU_ADAPTER_LUID")), *c.luid) << c.name;
        }
        // Catches stray variables: KEEP counts as 1, so the LUID row must end with 3 keys and the
        // default request with 1.
        EXPECT_EQ(environment.keys().size(), 1 + (c.policy ? 1 : 0) + (c.luid ? 1 : 0)) << c.name;
    }
}

TEST(GpuPolicyLogLine, NamesEveryField)
{
    // Only here because the helper needs a counter; the count isn't checked in this test.
    int calls = 0;
    const GpuPolicyResolution chosen = resolveGpuPolicy(
        { GpuPolicy::adapter_luid, GpuAdapterLuid { 1, 2, true }, QStringLiteral("cli:--gpu-adapter-luid") },
        fixedAdapters({ adapter("Slow GPU", 1, 2) }, {}, &calls));
    // Compares the entire line, so a change to field order, spacing or quoting fails here. An
    // absent value prints as (none), and the adapter name is quoted because it can contain spaces.
    EXPECT_EQ(gpuPolicyResolutionLogMessage(chosen, QStringLiteral("gui")),
        QStringLiteral("process_role=gui requested_policy=adapter_luid request_source=cli:--gpu-adapter-luid "
                       "requested_luid=0x1:0x2 resolved_policy=adapter_luid resolved_adapter=\"Slow GPU\" "
                       "resolved_luid=0x1:0x2 fallback_reason=(none) "
                       "note=diagnostic_skeleton_no_device_binding_yet"));

    // User text inside the source is printed as given, never filled in.
    const GpuPolicyResolution fallback = resolveGpuPolicy(
        { GpuPolicy::auto_high_performance, std::nullopt, QStringLiteral("default(invalid_policy='%5')") },
        fixedAdapters({}, {}, &calls));
    // With chained QString::arg calls, a %5 brought in by an earlier value would be taken for a
    // place marker and replaced by a later one. The fallback reason has no brackets because the
    // trace is empty.
    EXPECT_EQ(gpuPolicyResolutionLogMessage(fallback, QStringLiteral("export_worker")),
        QStringLiteral("process_role=export_worker requested_policy=auto_high_performance "
                       "request_source=default(invalid_policy='%5') requested_luid=(none) "
                       "resolved_policy=platform_default resolved_adapter=\"(none)\" resolved_luid=(none) "
                       "fallback_reason=no_hardware_adapter_enumerated "
                       "note=diagnostic_skeleton_no_device_binding_yet"));
}

TEST(GpuPolicyOptionLookup, FirstMatchAndSeparateValues)
{
    const QString option = QStringLiteral("--gpu-policy");
    // The only element sits in the program position, so it is ignored although it looks like the
    // option. Null and empty QStrings compare equal, so these checks don't tell the two apart.
    EXPECT_EQ(commandLineOptionValue({ QStringLiteral("--gpu-policy=hp") }, option), QString()) << "program path";
    EXPECT_EQ(commandLineOptionValue(
                  withProgram({ QStringLiteral("--gpu-policy=a"), QStringLiteral("--gpu-policy=b") }), option),
        QStringLiteral("a"));
    // The lookup returns the value untrimmed; trimming is left to the parsers.
    EXPECT_EQ(commandLineOptionValue(withProgram({ QStringLiteral("--gpu-policy"), QStringLiteral(" b ") }), option),
        QStringLiteral(" b "));
    // The name must match in full, so a longer option that merely begins with it doesn't count.
    EXPECT_EQ(commandLineOptionValue(withProgram({ QStringLiteral("--gpu-policyx=c") }), option), QString());
}
