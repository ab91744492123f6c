#include "app/entry/CliCommon.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <exception>
#include <new>

namespace vorlane::app::entry {

void addCommonCliOptions(QCommandLineParser& parser)
{
    parser.addOption(QCommandLineOption(QStringLiteral("debug"), qtTrId("cli.debug")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("gpu-policy"), qtTrId("cli.gpu_policy"), QStringLiteral("policy")));
    parser.addOption(
        QCommandLineOption(QStringLiteral("gpu-adapter-luid"), qtTrId("cli.gpu_adapter"), QStringLiteral("luid")));
}

void addInfoCliOptions(QCommandLineParser& parser)
{
    parser.addOption(QCommandLineOption({ QStringLiteral("h"), QStringLiteral("help") }, qtTrId("cli.help")));
    parser.addOption(QCommandLineOption({ QStringLiteral("v"), QStringLiteral("version") }, qtTrId("cli.version")));
}

QString describeCaughtException()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("std::bad_alloc");
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what()).trimmed();
        return text.isEmpty() ? QStringLiteral("std::exception") : text;
    } catch (...) {
        return qtTrId("cli.exception_unknown");
    }
}

} // namespace vorlane::app::entry
