#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Read by hybrid-graphics drivers; both are 1.
extern "C" {
extern std::uint32_t NvOptimusEnablement;
extern std::uint32_t AmdPowerXpressRequestHighPerformance;
}

namespace vorlane::app::entry {

// "export_worker", "cli_export" or "gui" from the exact mode options.
QString processRoleFromArguments(const QStringList& arguments);

// "version=%1 git_revision=%2 git_dirty=%3", each trimmed, "unknown" when empty.
QString buildVersionLine(const QString& version, const QString& revision, const QString& dirty);

// The arguments after the program, each in double quotes, joined by blanks.
QString quotedArgumentsText(const QStringList& arguments);

// The build's own constants.
QString buildRevision();
QString buildDirtyFlag();

void logProcessIdentityLine(const QStringList& arguments, const QString& role, const QString& reason);
void logGpuHintExports(const QString& reason);
// Identity, GPU hint and GPU policy lines; only while runtime debug output is on.
void logProcessIdentity(const QString& reason);

// Linux counterpart of the application user-model id: the desktop file name
// ("glimmerport.Vorlane") by which the desktop groups the process's windows.
void setAppUserModelId();

} // namespace vorlane::app::entry
