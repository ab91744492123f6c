/*
 * Decides which graphics API Qt Quick renders with, and applies it. An export without a window
 * goes by an environment variable, a forced software run comes next, and otherwise the command
 * line wins over the choice stored in a JSON file. A choice from the command line is written back
 * to that file, so it holds for later starts. The decision keeps the requested and the applied
 * name apart, because some names are mapped to another API, and the log function reports both.
 */
#include "app/entry/GraphicsBackendChoice.h"

#include "common/Logging.h"
#include "common/StartupBeacon.h"
#include "platform/AtomicFileWriter.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <cstdio>

namespace vorlane::app::entry {

namespace {

const QString kRhiOption = QStringLiteral("--rhi");

// These words normalize to an empty name just as an unknown one does, so this test is what tells a
// wish for the default from an unknown name.
bool isClearingValue(const QString& value)
{
    return value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0
        || value.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0
        || value.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Folds the accepted spellings into one name each, such as " VK " into "vulkan"; an empty result
// means the name is unknown.
QString normalizeGraphicsBackendName(const QString& text)
{
    const QString name = text.trimmed().toLower();
    if (name == QLatin1String("d3d11") || name == QLatin1String("direct3d11") || name == QLatin1String("dx11"))
        return QStringLiteral("d3d11");
    if (name == QLatin1String("opengl") || name == QLatin1String("gl"))
        return QStringLiteral("opengl");
    if (name == QLatin1String("vulkan") || name == QLatin1String("vk"))
        return QStringLiteral("vulkan");
    if (name == QLatin1String("metal"))
        return QStringLiteral("metal");
    if (name == QLatin1String("software") || name == QLatin1String("sw") || name == QLatin1String("null"))
        return QStringLiteral("software");
    return {};
}

// Returns the name really set, which may differ from the one asked for: "d3d11" and "metal" both
// give "opengl". An empty or unknown name sets nothing and leaves Qt's default. Qt requires this
// choice before the first Quick window is created.
QString applyGraphicsBackend(const QString& name)
{
    if (name == QLatin1String("opengl") || name == QLatin1String("d3d11") || name == QLatin1String("metal")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        return QStringLiteral("opengl");
    }
    if (name == QLatin1String("vulkan")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Vulkan);
        return name;
    }
    if (name == QLatin1String("software")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return name;
    }
    return {};
}

// Takes both "--rhi=vk" and "--rhi vk", and the first occurrence decides. A final "--rhi" without
// a value gives an empty string, which the caller treats as no choice.
QString commandLineGraphicsBackend(const QStringList& arguments)
{
    const QString prefix = kRhiOption + QLatin1Char('=');
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument.startsWith(prefix))
            return argument.mid(prefix.size());
        if (argument == kRhiOption)
            return i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
    }
    return {};
}

QString graphicsChoiceFilePath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral(".vorlane_graphics.json"));
}

QString readPersistedGraphicsBackend()
{
    return readPersistedGraphicsBackend(graphicsChoiceFilePath());
}

QString readPersistedGraphicsBackend(const QString& filePath)
{
    // Only a regular file: a FIFO in its place would hold the start.
    QFile file;
    if (!platform::openRegularFile(file, filePath))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // An unreadable, broken or differently shaped file counts as no stored choice.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonValue backend = document.object().value(QLatin1String("backend"));
    if (!backend.isString())
        return {};
    // The name is not checked here; resolveGraphicsBackendChoice normalizes it and drops the file
    // when it is unknown.
    return backend.toString().trimmed().toLower();
}

bool writePersistedGraphicsBackend(const QString& name)
{
    return writePersistedGraphicsBackend(name, graphicsChoiceFilePath());
}

bool writePersistedGraphicsBackend(const QString& name, const QString& filePath)
{
    // An empty name means no stored choice, which is kept as the absence of the file.
    if (name.isEmpty()) {
        QFile::remove(filePath);
        return true;
    }
    QJsonObject object;
    object.insert(QLatin1String("backend"), name);
    object.insert(QLatin1String("schema"), QStringLiteral("vorlane_graphics_v1"));
    // Four-space indentation with CR LF line ends, final line end included.
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    // Line breaks inside JSON strings are escaped, so this touches only the layout.
    bytes.replace("\n", "\r\n");
    return platform::writeFileAtomically(filePath, bytes).ok;
}

GraphicsBackendChoice resolveGraphicsBackendChoice(const QStringList& arguments)
{
    return resolveGraphicsBackendChoice(arguments, graphicsChoiceFilePath());
}

GraphicsBackendChoice resolveGraphicsBackendChoice(const QStringList& arguments, const QString& filePath)
{
    GraphicsBackendChoice choice;
    const QString value = commandLineGraphicsBackend(arguments);
    // Any value on the command line ends the search, even one that yields no backend: "--rhi=auto"
    // leaves the backend empty, sets clearedByCommandLine and does not look at the file.
    if (!value.isEmpty()) {
        choice.fromCommandLine = true;
        choice.backend = normalizeGraphicsBackendName(value);
        if (choice.backend.isEmpty())
            choice.clearedByCommandLine = isClearingValue(value);
        return choice;
    }
    const QString stored = readPersistedGraphicsBackend(filePath);
    if (stored.isEmpty())
        return choice;
    choice.backend = normalizeGraphicsBackendName(stored);
    // Removing a file with an unknown name keeps later starts from reading it again.
    if (choice.backend.isEmpty())
        QFile::remove(filePath);
    return choice;
}

ExportRenderBackend exportRenderBackendFromEnvironment()
{
    const QString value = qEnvironmentVariable("VORLANE_EXPORT_RENDER_BACKEND").trimmed().toLower();
    if (value.isEmpty() || value == QLatin1String("d3d11_qrhi") || value == QLatin1String("d3d11"))
        return ExportRenderBackend::D3D11QRhi;
    if (value == QLatin1String("auto"))
        return ExportRenderBackend::Auto;
    // Any other value selects OpenGL, not only "opengl".
    return ExportRenderBackend::OpenGL;
}

GraphicsBackendDecision decideGraphicsBackend(const QStringList& arguments, bool headless, bool qsgFullDisable)
{
    return decideGraphicsBackend(arguments, headless, qsgFullDisable, graphicsChoiceFilePath());
}

GraphicsBackendDecision decideGraphicsBackend(
    const QStringList& arguments, bool headless, bool qsgFullDisable, const QString& filePath)
{
    GraphicsBackendDecision decision;
    // An export neither reads "--rhi" nor touches the stored choice, so it cannot change what the
    // editor starts with.
    if (headless) {
        // Auto takes this branch as well. Both branches end with OpenGL applied, since
        // applyGraphicsBackend maps "d3d11" to it; they differ in the requested name and the
        // source that are logged.
        if (exportRenderBackendFromEnvironment() != ExportRenderBackend::OpenGL) {
            decision.requested = QStringLiteral("d3d11");
            decision.source = qEnvironmentVariable("VORLANE_EXPORT_RENDER_BACKEND").trimmed().isEmpty()
                ? QStringLiteral("cli_video_export_default_d3d11_qrhi")
                : QStringLiteral("cli_video_export_env_d3d11_qrhi");
        } else {
            decision.requested = QStringLiteral("opengl");
            decision.source = QStringLiteral("cli_video_export_force");
        }
        decision.applied = applyGraphicsBackend(decision.requested);
        return decision;
    }
    // Returns before the file is read or written, so the stored choice survives a forced software
    // run.
    if (qsgFullDisable) {
        decision.requested = QStringLiteral("software");
        decision.applied = applyGraphicsBackend(decision.requested);
        decision.source = QStringLiteral("qsg_full_disable_forced");
        return decision;
    }
    const GraphicsBackendChoice choice = resolveGraphicsBackendChoice(arguments, filePath);
    // The normalized request is stored, not the applied name: "--rhi=vk" stores "vulkan", and
    // "--rhi=metal" stores "metal" although OpenGL is applied. After "--rhi=auto" the name is
    // empty and the file is removed.
    if (choice.fromCommandLine)
        writePersistedGraphicsBackend(choice.backend, filePath);
    decision.requested = choice.backend;
    decision.applied = applyGraphicsBackend(choice.backend);
    if (choice.fromCommandLine)
        decision.source = choice.clearedByCommandLine ? QStringLiteral("cli_cleared") : QStringLiteral("cli_override");
    else
        // A stored choice counts as persisted only when it was actually applied.
        decision.source = decision.applied.isEmpty() ? QStringLiteral("platform_default") : QStringLiteral("persisted");
    return decision;
}

void logGraphicsBackendDecision(const GraphicsBackendDecision& decision, bool exportMode, bool workerMode)
{
    const QString applied = decision.applied.isEmpty() ? QStringLiteral("(qt_default)") : decision.applied;
    char line[256];
    // Each name is cut at 64 bytes, so the line takes at most 43 + 128 = 171 characters and fits
    // the buffer.
    std::snprintf(line, sizeof line, "phase=graphics_api_applied backend=%.64s source=%.64s",
        applied.toUtf8().constData(), decision.source.toUtf8().constData());
    logging::appendStartupBeaconLine(line);

    // The beacon line above is written in every run, while the log lines below need the runtime
    // debug switch.
    if (!logging::LogSwitches::runtimeDebugOutput)
        return;
    const QString tag = QStringLiteral("startup/graphics_backend");
    logging::writeLogLine(logging::LogChannel::Runtime, tag,
        QStringLiteral("applied=%1 source=%2 persisted_path=%3")
            .arg(applied, decision.source, graphicsChoiceFilePath()));
    // A request for "d3d11" that became "opengl" is logged here; "vulkan" is applied under its own
    // name and adds no line.
    if (!decision.requested.isEmpty() && decision.requested != decision.applied)
        logging::writeLogLine(logging::LogChannel::Runtime, tag,
            QStringLiteral("requested=%1 applied=%2 reason=not_available_on_this_platform")
                .arg(decision.requested, applied));
    const bool headless = exportMode || workerMode;
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("startup/qt_config"),
        QStringLiteral("graphics_api=%1 cli_export=%2 cli_export_worker=%3")
            .arg(headless ? applied : QStringLiteral("PlatformDefault"),
                exportMode ? QStringLiteral("1") : QStringLiteral("0"),
                workerMode ? QStringLiteral("1") : QStringLiteral("0")));
}

} // namespace vorlane::app::entry
