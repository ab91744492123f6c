#pragma once

#include "common/Logging.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace vorlane::test {

// Sends the runtime log channel to a file of the test's private home. Call it
// from a static initialiser, before anything logs.
inline QString routeRuntimeLogToTestFile()
{
    QString path = qEnvironmentVariable("VORLANE_RUNTIME_LOG_PATH");
    if (path.isEmpty()) {
        // Runs before main() sets up the private folders: a per-process name keeps
        // test cases that run at the same time apart.
        path = QStringLiteral("%1/vorlane-test-runtime-%2.log").arg(QDir::tempPath()).arg(QCoreApplication::applicationPid());
        qputenv("VORLANE_RUNTIME_LOG_PATH", path.toUtf8());
    }
    return path;
}

// The runtime log lines written between its construction and each call of lines().
class RuntimeLogProbe {
public:
    RuntimeLogProbe()
        : m_path(qEnvironmentVariable("VORLANE_RUNTIME_LOG_PATH"))
    {
        logging::flushAsyncLog(2000);
        m_start = QFile(m_path).size();
    }

    QStringList lines() const
    {
        logging::flushAsyncLog(2000);
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(m_start);
        QStringList result;
        const QList<QByteArray> raw = file.readAll().split('\n');
        for (const QByteArray& line : raw) {
            const QString text = QString::fromUtf8(line).trimmed();
            if (!text.isEmpty())
                result.append(text);
        }
        return result;
    }

    // The "preferences" lines' messages ("path=... event"), in order.
    QStringList preferenceEvents() const
    {
        const QString tag = QStringLiteral("/preferences] ");
        QStringList result;
        for (const QString& line : lines()) {
            const qsizetype at = line.indexOf(tag);
            if (at >= 0)
                result.append(line.mid(at + tag.size()));
        }
        return result;
    }

private:
    QString m_path;
    qint64 m_start = 0;
};

} // namespace vorlane::test
