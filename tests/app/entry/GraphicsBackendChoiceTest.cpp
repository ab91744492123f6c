/*
 * Checks how a graphics backend name travels from the command line, the stored file or an
 * environment variable to the API Qt Quick is asked for. The first tests take the steps singly:
 * normalising a name, finding the --rhi value, applying a canonical name, reading and writing the
 * JSON file. The decision table then runs them joined through decideGraphicsBackend, with a fresh
 * folder and a scoped variable per row. Applying a backend changes Qt Quick settings of the whole
 * process, so the order of the checks matters in GraphicsBackendApply. The last test covers the
 * export variable by itself.
 */
#include "app/entry/GraphicsBackendChoice.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QQuickWindow>
#include <QTemporaryDir>

#include "support/QStringPrinting.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <optional>

using namespace vorlane::app::entry;

namespace {

// The full bytes the writer must produce: CRLF line ends, a four-space indent, backend before
// schema and a final CRLF. Tests compare against it byte for byte, so a changed layout fails even
// if the JSON still means the same.
const QByteArray kStoredOpenGl
    = "{\r\n    \"backend\": \"opengl\",\r\n    \"schema\": \"vorlane_graphics_v1\"\r\n}\r\n";

// Gives the same document for another backend; storedFile("opengl") equals kStoredOpenGl. The name
// goes in without JSON escaping, which suits the plain lower-case names passed here.
QByteArray storedFile(const char* backend)
{
    return QByteArray("{\r\n    \"backend\": \"") + backend + "\",\r\n    \"schema\": \"vorlane_graphics_v1\"\r\n}\r\n";
}

// The parser under test skips the first list entry as the program path, so an option must stand at
// index 1 or later to be seen.
QStringList withProgram(const QStringList& arguments)
{
    return QStringList { QStringLiteral("vorlane") } + arguments;
}

using vorlane::test::ScopedEnv;

} // namespace

// Surrounding blanks and letter case do not count, so " Direct3D11 " gives "d3d11", but a blank
// inside a name does, so "open gl" is unknown. Names that ask for the platform's choice and
// unknown names both end as empty text; a caller that must tell them apart needs the raw value.
TEST(GraphicsBackendName, NormalisesAliases)
{
    const std::pair<const char*, const char*> cases[] = {
        { "auto", "" },
        { "Default", "" },
        { "platform", "" },
        { "none", "" },
        { "d3d11", "d3d11" },
        { " Direct3D11 ", "d3d11" },
        { "DX11", "d3d11" },
        { "opengl", "opengl" },
        { "GL", "opengl" },
        { "vulkan", "vulkan" },
        { "vk", "vulkan" },
        { "metal", "metal" },
        { "software", "software" },
        { "sw", "software" },
        { "null", "software" },
        { "d3d12", "" },
        { "", "" },
        { "open gl", "" },
    };
    // QString treats null and empty as equal, so these cases do not fix which of the two comes
    // back.
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(normalizeGraphicsBackendName(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
}

// The parser hands back the raw text of the first --rhi, in either the "=value" or the
// two-argument form. Trimming and alias lookup are left to normalizeGraphicsBackendName, hence "
// DX11 " comes back with its blanks and its capitals.
TEST(GraphicsBackendCommandLine, FirstRhiValueUntrimmed)
{
    EXPECT_EQ(
        commandLineGraphicsBackend(withProgram({ QStringLiteral("--rhi=opengl"), QStringLiteral("--rhi=vulkan") })),
        QStringLiteral("opengl"));
    EXPECT_EQ(commandLineGraphicsBackend(withProgram({ QStringLiteral("--rhi"), QStringLiteral(" DX11 ") })),
        QStringLiteral(" DX11 "));
    // An empty value and a trailing --rhi with nothing after it look the same to the caller as no
    // option at all.
    EXPECT_EQ(commandLineGraphicsBackend(withProgram({ QStringLiteral("--rhi=") })), QString());
    EXPECT_EQ(commandLineGraphicsBackend(withProgram({ QStringLiteral("--rhi") })), QString());
    EXPECT_EQ(commandLineGraphicsBackend({ QStringLiteral("--rhi=gl") }), QString()) << "program path is skipped";
    EXPECT_EQ(commandLineGraphicsBackend(withProgram({ QStringLiteral("--RHI=gl") })), QString());
}

// Names must already be canonical: "OpenGL", "dx11" and " opengl" are refused with empty text. The
// return value is what was really applied, so "d3d11" and "metal" answer "opengl" here.
TEST(GraphicsBackendApply, MapsNamesToThisPlatformsApis)
{
    struct Case {
        const char* name;
        const char* applied;
        QSGRendererInterface::GraphicsApi api;
    };
    // Vulkan has to stay the last row, because the loop over refused names expects to find it
    // still set.
    const Case cases[] = {
        { "opengl", "opengl", QSGRendererInterface::OpenGL },
        // Never requested from the framework here: this platform's OpenGL instead.
        { "d3d11", "opengl", QSGRendererInterface::OpenGL },
        { "metal", "opengl", QSGRendererInterface::OpenGL },
        { "vulkan", "vulkan", QSGRendererInterface::Vulkan },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(applyGraphicsBackend(QString::fromUtf8(c.name)), QString::fromUtf8(c.applied)) << c.name;
        EXPECT_EQ(QQuickWindow::graphicsApi(), c.api) << c.name;
    }
    // An empty result alone would not show that the call had no effect, so the API left by the
    // last accepted name is read again after each refusal.
    for (const char* other : { "", "OpenGL", "dx11", " opengl" }) {
        EXPECT_EQ(applyGraphicsBackend(QString::fromUtf8(other)), QString()) << other;
        EXPECT_EQ(QQuickWindow::graphicsApi(), QSGRendererInterface::Vulkan) << other << " must set nothing";
    }
    // Software is a scene graph backend of its own (and sticks for the process).
    EXPECT_EQ(applyGraphicsBackend(QStringLiteral("software")), QStringLiteral("software"));
    EXPECT_EQ(QQuickWindow::sceneGraphBackend(), QStringLiteral("software"));
}

// Reading trims and lower-cases but does not resolve aliases: "Vulkan " becomes "vulkan" while
// "dx11" stays "dx11". The schema value is not looked at. A number, a missing key, an array,
// cut-off JSON and an empty file all read as empty text.
TEST(GraphicsChoiceFile, ReadsOnlyAStringBackend)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".vorlane_graphics.json"));
    EXPECT_EQ(readPersistedGraphicsBackend(path), QString()) << "missing file";
    const std::pair<QByteArray, const char*> cases[] = {
        { kStoredOpenGl, "opengl" },
        { "{\"backend\": \"Vulkan \"}", "vulkan" },
        { "{\"schema\": \"other\", \"backend\": \"dx11\", \"x\": 1}", "dx11" },
        { "{\"backend\": 3}", "" },
        { "{\"schema\": \"vorlane_graphics_v1\"}", "" },
        { "[\"opengl\"]", "" },
        { "{\"backend\": \"opengl\"", "" },
        { "", "" },
    };
    for (const auto& [bytes, expected] : cases) {
        vorlane::test::writeFileBytes(path, bytes);
        EXPECT_EQ(readPersistedGraphicsBackend(path), QString::fromUtf8(expected)) << bytes.constData();
    }
}

TEST(GraphicsChoiceFile, WritesTheExactDocumentAndDeletesForEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral(".vorlane_graphics.json"));
    // The old content is longer than the new document, so a write that failed to shorten the file
    // would leave a tail of x bytes for the next comparison to catch.
    vorlane::test::writeFileBytes(path, QByteArray(300, 'x'));
    ASSERT_TRUE(writePersistedGraphicsBackend(QStringLiteral("opengl"), path));
    EXPECT_EQ(vorlane::test::readFileBytes(path), kStoredOpenGl);
    EXPECT_EQ(readPersistedGraphicsBackend(path), QStringLiteral("opengl"));

    // Empty text means no stored choice, and that is kept as the absence of the file rather than
    // as a document with an empty name.
    EXPECT_TRUE(writePersistedGraphicsBackend(QString(), path));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(writePersistedGraphicsBackend(QString(), path)) << "deleting a missing file succeeds";

    // The writer does not create missing parent folders; it reports failure to the caller.
    EXPECT_FALSE(
        writePersistedGraphicsBackend(QStringLiteral("vulkan"), dir.filePath(QStringLiteral("no/such/dir/f.json"))));
}

// The whole start-up decision: arguments, stored file and switches in; applied
// backend, source token and the file afterwards out.
TEST(GraphicsBackendDecisionTable, EditorAndWindowlessModes)
{
    struct Case {
        const char* name;
        // In both file fields nullopt means that no file exists, which is different from an empty
        // file. For the variable it means unset.
        std::optional<QByteArray> fileBefore;
        QStringList arguments;
        bool headless = false;
        bool qsgFullDisable = false;
        std::optional<QByteArray> exportBackendEnv;
        const char* applied;
        const char* source;
        std::optional<QByteArray> fileAfter;
    };
    // The file keeps the normalised request, not its substitute: DX11 stores "d3d11" while
    // "opengl" is applied. Of the values that lead to no backend, auto and None give the source
    // cli_cleared, but platform and unknown names give cli_override, though the file is deleted
    // for all of them. A stored value that is a string but normalises to nothing is deleted too; a
    // stored number is left alone. Windowless and forced software rows leave the file as they
    // found it.
    const Case cases[] = {
        { "no arguments, no file", std::nullopt, {}, false, false, std::nullopt, "", "platform_default", std::nullopt },
        { "rhi=OpenGL", std::nullopt, { QStringLiteral("--rhi=OpenGL") }, false, false, std::nullopt, "opengl",
            "cli_override", kStoredOpenGl },
        { "rhi DX11 pair", std::nullopt, { QStringLiteral("--rhi"), QStringLiteral("DX11") }, false, false,
            std::nullopt, "opengl", "cli_override", storedFile("d3d11") },
        { "rhi vulkan replaces file", kStoredOpenGl, { QStringLiteral("--rhi=vk") }, false, false, std::nullopt,
            "vulkan", "cli_override", storedFile("vulkan") },
        { "rhi=auto clears", kStoredOpenGl, { QStringLiteral("--rhi=auto") }, false, false, std::nullopt, "",
            "cli_cleared", std::nullopt },
        { "rhi None clears", kStoredOpenGl, { QStringLiteral("--rhi"), QStringLiteral("None") }, false, false,
            std::nullopt, "", "cli_cleared", std::nullopt },
        { "rhi=platform deletes but is no clear", kStoredOpenGl, { QStringLiteral("--rhi=platform") }, false, false,
            std::nullopt, "", "cli_override", std::nullopt },
        { "unknown rhi deletes", kStoredOpenGl, { QStringLiteral("--rhi=directx9") }, false, false, std::nullopt, "",
            "cli_override", std::nullopt },
        { "empty rhi= uses the file", kStoredOpenGl, { QStringLiteral("--rhi=") }, false, false, std::nullopt, "opengl",
            "persisted", kStoredOpenGl },
        { "rhi last uses the file", kStoredOpenGl, { QStringLiteral("--rhi") }, false, false, std::nullopt, "opengl",
            "persisted", kStoredOpenGl },
        { "stored capitalised with blank", QByteArray("{\"backend\": \"Vulkan \"}"), {}, false, false, std::nullopt,
            "vulkan", "persisted", QByteArray("{\"backend\": \"Vulkan \"}") },
        // A stored alias is applied under its canonical name; the file is left as it is.
        { "stored alias applied", QByteArray("{\"backend\": \"gl\"}"), {}, false, false, std::nullopt, "opengl",
            "persisted", QByteArray("{\"backend\": \"gl\"}") },
        { "stored dx11", QByteArray("{\"backend\": \"dx11\"}"), {}, false, false, std::nullopt, "opengl", "persisted",
            QByteArray("{\"backend\": \"dx11\"}") },
        { "stored auto deleted", QByteArray("{\"backend\": \"auto\"}"), {}, false, false, std::nullopt, "",
            "platform_default", std::nullopt },
        { "stored unknown deleted", QByteArray("{\"backend\": \"glide\"}"), {}, false, false, std::nullopt, "",
            "platform_default", std::nullopt },
        { "stored number kept", QByteArray("{\"backend\": 11}"), {}, false, false, std::nullopt, "", "platform_default",
            QByteArray("{\"backend\": 11}") },
        { "software forced ignores rhi and file", kStoredOpenGl, { QStringLiteral("--rhi=vulkan") }, false, true,
            std::nullopt, "software", "qsg_full_disable_forced", kStoredOpenGl },
        { "windowless default", kStoredOpenGl, { QStringLiteral("--rhi=vulkan") }, true, false, std::nullopt, "opengl",
            "cli_video_export_default_d3d11_qrhi", kStoredOpenGl },
        { "windowless blank variable", std::nullopt, {}, true, false, QByteArray("  "), "opengl",
            "cli_video_export_default_d3d11_qrhi", std::nullopt },
        { "windowless D3D11 variable", std::nullopt, {}, true, false, QByteArray(" D3D11 "), "opengl",
            "cli_video_export_env_d3d11_qrhi", std::nullopt },
        { "windowless auto variable", std::nullopt, {}, true, false, QByteArray("auto"), "opengl",
            "cli_video_export_env_d3d11_qrhi", std::nullopt },
        { "windowless gl forced", std::nullopt, {}, true, false, QByteArray("gl"), "opengl", "cli_video_export_force",
            std::nullopt },
    };
    // Rows are judged by the returned decision and the file. Qt Quick's own settings are not
    // examined, as they carry over from row to row within the process.
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral(".vorlane_graphics.json"));
        if (c.fileBefore)
            vorlane::test::writeFileBytes(path, *c.fileBefore);
        // Must be set before the decision is made and live until the end of the row; ScopedEnv as
        // a local variable does both.
        const ScopedEnv env("VORLANE_EXPORT_RENDER_BACKEND", c.exportBackendEnv);
        const GraphicsBackendDecision decision
            = decideGraphicsBackend(withProgram(c.arguments), c.headless, c.qsgFullDisable, path);
        EXPECT_EQ(decision.applied, QString::fromUtf8(c.applied)) << c.name;
        EXPECT_EQ(decision.source, QString::fromUtf8(c.source)) << c.name;
        if (c.fileAfter) {
            ASSERT_TRUE(QFile::exists(path)) << c.name;
            EXPECT_EQ(vorlane::test::readFileBytes(path), *c.fileAfter) << c.name;
        } else {
            EXPECT_FALSE(QFile::exists(path)) << c.name;
        }
    }
}

TEST(ExportRenderBackend, ReadsTheVariableEachCall)
{
    // Unset and blank fall back to D3D11QRhi, and any unrecognised text such as "anything" means
    // OpenGL. A value cached from the first call would pass the D3D11QRhi rows and then fail at
    // "Auto".
    const std::pair<std::optional<QByteArray>, ExportRenderBackend> cases[] = {
        { std::nullopt, ExportRenderBackend::D3D11QRhi },
        { QByteArray(""), ExportRenderBackend::D3D11QRhi },
        { QByteArray("D3D11_QRHI"), ExportRenderBackend::D3D11QRhi },
        { QByteArray(" d3d11 "), ExportRenderBackend::D3D11QRhi },
        { QByteArray("Auto"), ExportRenderBackend::Auto },
        { QByteArray("opengl"), ExportRenderBackend::OpenGL },
        { QByteArray("anything"), ExportRenderBackend::OpenGL },
    };
    for (const auto& [value, expected] : cases) {
        const ScopedEnv env("VORLANE_EXPORT_RENDER_BACKEND", value);
        EXPECT_EQ(exportRenderBackendFromEnvironment(), expected) << (value ? value->constData() : "(unset)");
    }
}
