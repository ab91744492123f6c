#pragma once

#include "app/services/workspace/ChartFileOps.h"
#include "app/services/workspace/ChartFileReading.h"
#include "app/services/workspace/ChartMediaImport.h"
#include "app/services/workspace/ChartWorkspace.h"

#include <QDateTime>
#include <QDebug>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <future>
#include <optional>

namespace vorlane {

// Outcome of opening or saving a chart file.
struct WorkspaceSaveResult {
    bool ok = false;
    // The workspace revision the operation produced, else the current one; 0 without a workspace.
    quint64 revision = 0;
    // Empty on success, else an error token.
    QString code;
    // The loaded text's findings (open only).
    QList<WorkspaceDiagnostic> diagnostics;
    // The file was not UTF-8 and was decoded with the system code page.
    bool systemCodePageUsed = false;
    // Target, device error number and text of a file-level save failure; the
    // folder that could not be made ("mkpath_failed") or is gone ("folder_missing").
    QString path;
    int fileError = QFileDevice::NoError;
    QString errorString;
    // The system error number (errno) of the failed step; 0 when none is known.
    int systemError = 0;
    // Why an open failed (open only; None on success or a refusal before reading).
    ChartReadFailure readFailure = ChartReadFailure::None;
    // Size of a file refused as too large; offset of the first byte that is not UTF-8.
    qint64 fileSize = -1;
    qint64 invalidByteOffset = -1;
};

// What a save does with a chart file that another program or window has
// written since the document read or wrote it, or whose folder is gone since.
enum class ChangedChartFile {
    Refuse, // the save answers "changed_on_disk" or "folder_missing" and writes nothing
    RecreateFolder, // a folder that is gone is made again; a changed file is still refused
    Overwrite, // both are written
};

// The file side of the open chart: opens chart files into the workspace,
// writes them back atomically (carrying the chart folder's resources on a
// save into another folder), and imports or removes background media.
// GUI thread; synchronous.
class ChartWorkspaceFileService {
public:
    explicit ChartWorkspaceFileService(ChartWorkspace& workspace, const ChartFileOps& ops = ChartFileOps::system());
    // Without a workspace every operation that needs one answers "workspace_unavailable".
    explicit ChartWorkspaceFileService(ChartWorkspace* workspace, const ChartFileOps& ops = ChartFileOps::system());

    // `path` is a chart file, or a chart folder whose maidata.txt is opened.
    // A `preferredDifficulty` of 0 or less selects, for a local file, the
    // difficulty its settings document remembers, else keeps the workspace's choice.
    // With `deferredDiagnostics` the result carries no diagnostics: the loaded
    // text is checked on a pool thread, which hands them to the function.
    using DiagnosticsReceiver = std::function<void(const QList<WorkspaceDiagnostic>&)>;
    WorkspaceSaveResult openChart(const QString& path, ChartDocumentOrigin origin, int preferredDifficulty,
        DiagnosticsReceiver deferredDiagnostics = {});
    // Reads and parses the chart `path` names on a thread of its own, for the
    // openChart of the same path that follows: the program's start opens its
    // chart while its window is being made. That open takes the prepared
    // chart when the file has not changed since, and reads it anew otherwise;
    // any other open drops it.
    void prepareOpen(const QString& path);
    // Writes to the chart's own file; a document opened as a preview must be saved as.
    // A save onto the file the document last read or wrote first compares it
    // with what was read or written then (size and contents); another
    // program's or window's change is refused with "changed_on_disk" unless
    // `changed` says to overwrite it. When that file's folder is gone (renamed,
    // moved or deleted, with the chart's track and media), the save is refused
    // with "folder_missing" unless `changed` says to make it again.
    WorkspaceSaveResult save(int saveScope, ChangedChartFile changed = ChangedChartFile::Refuse);
    WorkspaceSaveResult saveAs(const QString& path, int saveScope, ChangedChartFile changed = ChangedChartFile::Refuse);
    // Writes `document` to a new file; the workspace is not involved. Revision always 0.
    WorkspaceSaveResult writeDocumentFile(const QString& path, const simai::SimaiDocument& document);

    ChartMediaResult importChartMedia(const QString& chartFilePath, const QString& sourcePath, ChartMediaKind kind);
    ChartMediaResult removeChartPv(const QString& chartFilePath, const QString& currentVideoPath);

    // The chart file as the last open or save of the workspace left it.
    const ChartDiskVersion& chartDiskVersion() const { return diskVersion; }

private:
    WorkspaceSaveResult saveToPath(const QString& path, int saveScope, ChangedChartFile changed);
    WorkspaceSaveResult refusal(const QString& code) const;
    WorkspaceSaveResult makeFileErrorResult(
        const QString& code, const QString& path, const AtomicFileWriter& writer, int systemError = 0) const;

    // The file's identity and change times, equal while it is unchanged.
    struct FileStamp {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& path);
    struct PreparedChart {
        FileStamp stamp;
        ChartFileRead read;
        std::optional<simai::SimaiDocument> document;
    };
    // The prepared chart of `filePath` when the file is unchanged; drops any.
    std::optional<PreparedChart> takePrepared(const QString& filePath);

    ChartWorkspace* workspace;
    const ChartFileOps& ops;
    QString preparedPath;
    std::future<PreparedChart> prepared;
    ChartDiskVersion diskVersion;
};

QDebug operator<<(QDebug debug, const WorkspaceSaveResult& result);

} // namespace vorlane
