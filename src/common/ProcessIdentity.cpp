#include "common/ProcessIdentity.h"

#include "common/ApplicationVersion.h"
#include "common/GpuPolicy.h"
#include "common/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <unistd.h>

extern "C" {
__attribute__((visibility("default"), used)) std::uint32_t NvOptimusEnablement = 1;
__attribute__((visibility("default"), used)) std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

namespace vorlane::app::entry {

namespace {

// The parent's executable name: the link target of /proc/<pid>/exe when readable,
// else the kernel's (possibly shortened) command name.
QString processName(qint64 pid)
{
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    if (!exe.isEmpty())
        return QFileInfo(exe).fileName();
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        return QString::fromUtf8(comm.readAll()).trimmed();
    return QString();
}

} // namespace

QString processRoleFromArguments(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("--export-video-worker")))
        return QStringLiteral("export_worker");
    if (arguments.contains(QStringLiteral("--export-video")))
        return QStringLiteral("cli_export");
    return QStringLiteral("gui");
}

QString buildVersionLine(const QString& version, const QString& revision, const QString& dirty)
{
    auto orUnknown = [](const QString& text) {
        const QString trimmed = text.trimmed();
        return trimmed.isEmpty() ? QStringLiteral("unknown") : trimmed;
    };
    return QStringLiteral("version=%1 git_revision=%2 git_dirty=%3")
        .arg(orUnknown(version), orUnknown(revision), orUnknown(dirty));
}

QString quotedArgumentsText(const QStringList& arguments)
{
    QStringList quoted;
    for (qsizetype i = 1; i < arguments.size(); ++i)
        quoted.append(QLatin1Char('"') + arguments.at(i) + QLatin1Char('"'));
    return quoted.join(QLatin1Char(' '));
}

QString buildRevision()
{
    return QStringLiteral(VORLANE_GIT_REVISION);
}

QString buildDirtyFlag()
{
    return QStringLiteral(VORLANE_GIT_DIRTY);
}

void logProcessIdentityLine(const QStringList& arguments, const QString& role, const QString& reason)
{
    const qint64 parent = static_cast<qint64>(::getppid());
    QString parentName = parent > 0 ? processName(parent) : QString();
    if (parentName.isEmpty())
        parentName = QStringLiteral("unknown");
    // The kernel's command name keeps 15 characters, exactly "VorlaneLauncher".
    const bool launcher = parentName.compare(QStringLiteral("VorlaneLauncher.exe"), Qt::CaseInsensitive) == 0
        || parentName.compare(QStringLiteral("VorlaneLauncher"), Qt::CaseInsensitive) == 0;
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                     : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    const QFileInfo exeInfo(exe);
    const QString exeDir = exeInfo.absolutePath();
    const bool packaged = QFileInfo(exeDir).fileName().compare(QStringLiteral("app"), Qt::CaseInsensitive) == 0;
    QString packageRoot = QStringLiteral("(n/a)");
    if (packaged) {
        QDir up(exeDir);
        if (up.cdUp() && up.exists())
            packageRoot = up.absolutePath();
    }
    const QString message
        = buildVersionLine(QString::fromLatin1(kApplicationVersion), buildRevision(), buildDirtyFlag())
        + QStringLiteral(" phase=%1 role=%2 pid=%3 ppid=%4 parent_process=%5 launched_by_launcher=%6 "
                         "packaged_app_dir=%7 package_root=%8 exe_dir=%9 exe=%10 cwd=%11 argv=[%12]")
              .arg(reason, role, QString::number(::getpid()), QString::number(parent), parentName,
                  QString::number(launcher ? 1 : 0), QString::number(packaged ? 1 : 0), packageRoot, exeDir,
                  exeInfo.absoluteFilePath(), QDir::currentPath(), quotedArgumentsText(arguments));
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("startup/process_identity"), message);
}

void logGpuHintExports(const QString& reason)
{
    logging::writeLogLine(logging::LogChannel::Runtime, QStringLiteral("startup/gpu_hint"),
        QStringLiteral("phase=%1 nvidia_optimus=0x%2 amd_powerxpress=%3 exported=1 "
                       "note=process_level_preference_not_precise_binding")
            .arg(reason)
            .arg(NvOptimusEnablement, 0, 16)
            .arg(AmdPowerXpressRequestHighPerformance));
}

void logProcessIdentity(const QString& reason)
{
    if (!logging::LogSwitches::runtimeDebugOutput.load())
        return;
    const QStringList arguments = QCoreApplication::arguments();
    const QString role = processRoleFromArguments(arguments);
    logProcessIdentityLine(arguments, role, reason);
    logGpuHintExports(reason);
    gpu::logGpuPolicyResolution(gpu::resolvedGpuPolicy(), role);
}

void setAppUserModelId()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setDesktopFileName(QStringLiteral("glimmerport.Vorlane"));
}

} // namespace vorlane::app::entry
