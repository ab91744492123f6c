/*
 * Asks fontconfig's fc-match for a sans-serif TrueType file once per process and keeps the answer,
 * even an empty one.
 */
#include "SystemFont.h"

#include <QFileInfo>
#include <QProcess>

namespace vorlane::test {

QString systemTrueTypeFont()
{
    static const QString path = [] {
        QProcess match;
        match.start(QStringLiteral("fc-match"),
            { QStringLiteral("--format=%{file}"), QStringLiteral("sans-serif:fontformat=TrueType") });
        if (!match.waitForFinished(10000) || match.exitCode() != 0)
            return QString();
        const QString file = QString::fromLocal8Bit(match.readAllStandardOutput()).trimmed();
        // fc-match answers with the closest match, which may have another format, so the suffix is
        // checked too.
        return QFileInfo(file).isFile() && file.endsWith(QLatin1String(".ttf"), Qt::CaseInsensitive) ? file : QString();
    }();
    return path;
}

} // namespace vorlane::test
