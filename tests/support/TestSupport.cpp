/*
 * Gives tests their waits, chart folders, file contents, text comparison, sample audio, an unused
 * display number and a scoped translator. Problems with files, displays or catalogues are recorded
 * as non-fatal gtest failures, so the calling test runs on and must cope with an empty result. A
 * missing charts folder is no failure: it gives an empty path and an empty list.
 */
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorlane::test {

double machineLoadFactor()
{
    double load = 0;
    // getloadavg() returns how many averages it filled in, or -1; without the one asked for, waits
    // stay unscaled.
    if (getloadavg(&load, 1) != 1)
        return 1.0;
    // A load of 24 on 8 threads gives 3; a load of 2 gives 0.25, which is raised to 1 so that no
    // wait gets shorter than asked.
    return std::max(1.0, load / std::max(1, QThread::idealThreadCount()));
}

int loadScaledMs(int idleMs)
{
    return int(std::ceil(idleMs * machineLoadFactor()));
}

QString chartsDir()
{
    QString dir = qEnvironmentVariable("VORLANE_CHARTS_DIR");
    if (dir.isEmpty())
        dir = QString::fromUtf8(VORLANE_CHARTS_DIR_DEFAULT);
    QFileInfo info(dir);
    // The canonical path has its symbolic links resolved, so folders built from it do not depend
    // on how the variable spelled it.
    return info.isDir() ? info.canonicalFilePath() : QString();
}

QStringList communityChartFolders()
{
    QStringList result;
    const QString root = chartsDir();
    if (root.isEmpty())
        return result;
    const QDir dir(root);
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (QFileInfo::exists(dir.filePath(name + QStringLiteral("/maidata.txt"))))
            result.append(dir.filePath(name));
    }
    return result;
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

QString firstDifference(const QString& expected, const QString& actual)
{
    const QStringList a = expected.split(QLatin1Char('\n'));
    const QStringList b = actual.split(QLatin1Char('\n'));
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString left = i < a.size() ? a.at(i) : QStringLiteral("<missing>");
        const QString right = i < b.size() ? b.at(i) : QStringLiteral("<missing>");
        if (left != right)
            return QStringLiteral("line %1\n  expected: %2\n  actual:   %3").arg(i + 1).arg(left, right);
    }
    return QStringLiteral("<no difference>");
}

QByteArray silentWaveBytes(double seconds, int sampleRate)
{
    const quint32 rate = quint32(sampleRate);
    // The cast cuts to whole samples before doubling, so the data never ends in half a sample: 0.5
    // s at 8000 Hz is 4000 samples, 8000 bytes.
    const quint32 dataBytes = quint32(seconds * rate) * 2;
    QByteArray bytes;
    // WAV numbers are little-endian, so the bytes are shifted out low first, whatever the host's
    // order.
    const auto u32 = [&bytes](quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((v >> (8 * i)) & 0xff));
    };
    const auto u16 = [&bytes](quint16 v) {
        bytes.append(char(v & 0xff));
        bytes.append(char(v >> 8));
    };
    bytes.append("RIFF");
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and 8 of
    // the data header, then the samples.
    u32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    bytes.append("data");
    u32(dataBytes);
    bytes.append(QByteArray(int(dataBytes), '\0'));
    return bytes;
}

QString unservedXDisplay()
{
    for (int number = 7100; number < 7600; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
    ADD_FAILURE() << "every display from :7100 to :7599 is taken";
    return {};
}

ScopedCatalogue::ScopedCatalogue(const QString& language)
{
    const QString path = QStringLiteral(":/i18n/%1.qm").arg(language);
    if (!m_translator.load(path)) {
        ADD_FAILURE() << "no translation catalogue at " << path.toStdString();
        return;
    }
    m_installed = QCoreApplication::installTranslator(&m_translator);
}

ScopedCatalogue::~ScopedCatalogue()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

} // namespace vorlane::test
