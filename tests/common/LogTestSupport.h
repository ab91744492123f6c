#pragma once

#include "common/Logging.h"
#include "common/internal/AsyncLogWriter.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vorlane::test {

// Gives each test its own log folder (VORLANE_LOG_DIR), all switches off, no
// channel overrides and a stopped process writer, and restores that afterwards.
class LogFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString logPath(const QString& fileName) const { return dir.path() + QLatin1Char('/') + fileName; }
    // Flushes the process writer and reads the file (empty when missing).
    QByteArray readLog(const QString& fileName) const;
    QStringList readLogLines(const QString& fileName) const;
    // Lets the writer finish and close its files, then deletes the file.
    void removeLog(const QString& fileName) const;

    QTemporaryDir dir;
};

QByteArray fileBytesOrEmpty(const QString& path);
QStringList splitLines(const QByteArray& bytes);
void resetLogSwitches();

} // namespace vorlane::test
