#pragma once

#include <QString>
#include <QStringList>

namespace vorlane::test {

// Folder of the real community charts, or empty when it is not beside the clone.
QString chartsDir();

// Chart folders (each with a maidata.txt) below chartsDir(), sorted by name.
QStringList communityChartFolders();

// Whole file as bytes; fails the current test when it cannot be read.
QByteArray readFileBytes(const QString& path);

// Writes bytes to a file, creating its folder; fails the current test on error.
void writeFileBytes(const QString& path, const QByteArray& bytes);

// A silent 16-bit mono PCM WAV file of the given length.
QByteArray silentWaveBytes(double seconds, int sampleRate = 8000);

// Shows the first differing line of two texts, for readable golden-file failures.
QString firstDifference(const QString& expected, const QString& actual);

} // namespace vorlane::test

// Skips the current test when the community charts are not available.
#define VORLANE_REQUIRE_CHARTS()                                                          \
    do {                                                                                  \
        if (::vorlane::test::chartsDir().isEmpty())                                       \
            GTEST_SKIP() << "community charts folder not found; set VORLANE_CHARTS_DIR"; \
    } while (false)
