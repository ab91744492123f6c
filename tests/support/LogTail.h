#pragma once

#include "common/Logging.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace vorlane::test {

// What one log channel receives while it lives. Earlier tests may have bound
// the logs to a chart folder that is gone, so it goes back to the default folder.
class LogTail {
public:
    explicit LogTail(logging::LogChannel channel)
        : m_channel(channel)
    {
        logging::setProjectLogDirectory(QString());
        logging::flushAsyncLog(5000);
        m_start = QFileInfo(logging::channelLogPath(m_channel)).size();
    }

    // Each new line holding the needle, from the needle on.
    QStringList lines(const QString& needle) const
    {
        logging::flushAsyncLog(5000);
        QFile file(logging::channelLogPath(m_channel));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(m_start);
        QStringList out;
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            const qsizetype at = line.indexOf(needle);
            if (at >= 0)
                out << line.mid(at);
        }
        return out;
    }

private:
    logging::LogChannel m_channel;
    qint64 m_start = 0;
};

} // namespace vorlane::test
