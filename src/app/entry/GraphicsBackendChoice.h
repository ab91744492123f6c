#pragma once

#include <QString>
#include <QStringList>

namespace vorlane::app::entry {

// The editor's resolved backend choice.
struct GraphicsBackendChoice {
    QString backend; // a canonical backend name or empty (the platform default)
    bool fromCommandLine = false; // a non-empty --rhi value was given
    bool clearedByCommandLine = false; // that value was "auto", "default" or "none"
};

// Backend the export renderers of the windowless modes ask for.
enum class ExportRenderBackend : qint32 {
    OpenGL = 0,
    D3D11QRhi = 1,
    Auto = 2,
};

// What the start-up applied, and where that choice came from.
struct GraphicsBackendDecision {
    QString requested; // the canonical name asked for (empty: platform default)
    QString applied; // the name of the API set for the process, empty when none
    QString source; // the source token
};

// Canonical name ("d3d11", "opengl", "vulkan", "metal", "software") or empty.
QString normalizeGraphicsBackendName(const QString& text);

// Sets the process-wide graphics API for an exact canonical name and returns the
// name of what was set; anything else sets nothing and returns empty. Direct3D 11
// and Metal do not exist on this platform: they set OpenGL, its own API.
QString applyGraphicsBackend(const QString& name);

// The raw, untrimmed value of the first "--rhi=value" or "--rhi value", or empty.
QString commandLineGraphicsBackend(const QStringList& arguments);

// ".vorlane_graphics.json" in the application directory.
QString graphicsChoiceFilePath();

// Stored backend, trimmed and lower-cased; empty when there is no usable file.
QString readPersistedGraphicsBackend();
QString readPersistedGraphicsBackend(const QString& filePath);

// Stores a backend name; an empty name deletes the file. True when all was written.
bool writePersistedGraphicsBackend(const QString& name);
bool writePersistedGraphicsBackend(const QString& name, const QString& filePath);

// The editor's choice from the command line, else from the choice file. A stored
// name that is unusable deletes the file; a stored alias comes back canonical.
GraphicsBackendChoice resolveGraphicsBackendChoice(const QStringList& arguments);
GraphicsBackendChoice resolveGraphicsBackendChoice(const QStringList& arguments, const QString& filePath);

// Reads "VORLANE_EXPORT_RENDER_BACKEND" on every call.
ExportRenderBackend exportRenderBackendFromEnvironment();

// The start-up decision: windowless modes by the export render backend, the
// editor by software forcing, --rhi, the choice file or the platform default.
// Applies the result to the process.
GraphicsBackendDecision decideGraphicsBackend(const QStringList& arguments, bool headless, bool qsgFullDisable);
GraphicsBackendDecision decideGraphicsBackend(
    const QStringList& arguments, bool headless, bool qsgFullDisable, const QString& filePath);

// The start-up's beacon line and, with runtime debug output, its runtime lines
// (including a note when the requested API does not exist on this platform).
void logGraphicsBackendDecision(const GraphicsBackendDecision& decision, bool exportMode, bool workerMode);

} // namespace vorlane::app::entry
