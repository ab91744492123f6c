#pragma once

// Real ffmpeg runs that make test media, and the recording stand-in.

#include "MediaTestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>

namespace vorlane::test::media {

// Debian's ffmpeg, which the tests run for real.
inline QString systemFfmpeg()
{
    return QStringLiteral("/usr/bin/ffmpeg");
}

// Runs the system ffmpeg quietly with the arguments (lavfi sources and an
// output); fails the current test when it does not succeed.
inline void generateMedia(const QStringList& arguments)
{
    QProcess ffmpeg;
    QStringList all { QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
        QStringLiteral("-nostdin"), QStringLiteral("-y") };
    all += arguments;
    ffmpeg.start(systemFfmpeg(), all, QIODevice::ReadOnly);
    ASSERT_TRUE(ffmpeg.waitForFinished(60000)) << all.join(u' ').toStdString();
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
}

// A sine tone of the given length and rate as an MP3, WAV or other audio file.
inline void generateTone(const QString& path, double seconds, int sampleRate = 44100)
{
    generateMedia({ QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(sampleRate).arg(seconds), path });
}

// A small testsrc video without sound.
inline void generateVideo(const QString& path, double seconds, const QString& size = QStringLiteral("320x240"))
{
    generateMedia({ QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size).arg(seconds), QStringLiteral("-c:v"),
        QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
        QStringLiteral("yuv420p"), path });
}

// One ffprobe entry ("stream=sample_rate", "format=duration", …) of the file's
// first audio stream or its container; empty when ffprobe fails.
inline QString probeEntry(const QString& path, const QString& entry, const QString& streams = QStringLiteral("a:0"))
{
    QStringList arguments { QStringLiteral("-v"), QStringLiteral("error") };
    if (!streams.isEmpty())
        arguments << QStringLiteral("-select_streams") << streams;
    arguments << QStringLiteral("-show_entries") << entry << QStringLiteral("-of") << QStringLiteral("csv=p=0") << path;
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("/usr/bin/ffprobe"), arguments, QIODevice::ReadOnly);
    if (!ffprobe.waitForFinished(30000) || ffprobe.exitCode() != 0)
        return {};
    return QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed();
}

inline double probeDurationSeconds(const QString& path)
{
    return probeEntry(path, QStringLiteral("format=duration")).toDouble();
}

// A valid MP4 of exactly `totalBytes`: a 2 s 320 × 240 clip with sound and the
// title "Secret", padded at the end with a top-level "free" atom.
inline void makePaddedClip(const QString& path, qint64 totalBytes)
{
    generateMedia({ QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=size=320x240:rate=25:duration=2"), QStringLiteral("-f"), QStringLiteral("lavfi"),
        QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=2"), QStringLiteral("-c:v"),
        QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
        QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-metadata"),
        QStringLiteral("title=Secret"), QStringLiteral("-shortest"), path });
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Append));
    const qint64 padding = totalBytes - file.size();
    ASSERT_GE(padding, 8);
    const quint32 size = quint32(padding);
    const char header[8] = { char(size >> 24), char(size >> 16), char(size >> 8), char(size), 'f', 'r', 'e', 'e' };
    file.write(header, 8);
    file.write(QByteArray(padding - 8, '\0'));
    file.close();
    ASSERT_EQ(QFileInfo(path).size(), totalBytes);
}

// The stand-in ffmpeg of tests/support/fake_ffmpeg.
inline QString fakeFfmpeg()
{
    return QStringLiteral(VORLANE_FAKE_FFMPEG);
}

// How many processes that this process started run `program` now.
inline int runningChildrenOf(const QString& program)
{
    const QString executable = QFileInfo(program).canonicalFilePath();
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toInt(&numeric);
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …": the parent follows the closing parenthesis and the state.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> rest = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (rest.size() > 1 && rest.at(1).toLongLong() == QCoreApplication::applicationPid()
            && QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).canonicalFilePath() == executable)
            ++count;
    }
    return count;
}

// The argument lists the stand-in logged, one list per run.
inline QList<QStringList> fakeFfmpegRuns(const QString& logPath)
{
    QList<QStringList> runs;
    QStringList current;
    for (const QByteArray& line : readFile(logPath).split('\n')) {
        if (line == "#end") {
            runs << current;
            current.clear();
        } else if (!line.isEmpty() || !current.isEmpty()) {
            current << QString::fromUtf8(line);
        }
    }
    return runs;
}

} // namespace vorlane::test::media
