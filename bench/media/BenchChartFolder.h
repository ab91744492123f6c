/*
 * Builds a throwaway chart folder on disk when a BenchChart is constructed and deletes it with the
 * object. The constructor creates the song folder, fills it through the static helpers and keeps
 * the resulting paths for the benchmarks to use. Fixed seeds make the media bytes the same on
 * every run.
 */
#pragma once

// A chart folder for packing benchmarks: a 200-measure chart, an 8 MiB track,
// a 1 MiB image and a 100 MiB video of pseudo-random bytes, and an "out" folder.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

struct BenchChart {
    QTemporaryDir dir;
    QString chart;
    QStringList media;

    BenchChart()
    {
        const QString folder = dir.filePath(QStringLiteral("song"));
        QDir().mkpath(folder);
        chart = folder + QStringLiteral("/maidata.txt");
        write(chart, QByteArray("&title=Bench\n&inote_5=(150){4}1,2,3,4,\nE\n").repeated(200));
        // The media come to 8 + 1 + 100 = 109 MiB, the figure ChartZipBench.cpp uses for its
        // throughput; change both together.
        media << write(folder + QStringLiteral("/track.mp3"), pseudoRandom(8 << 20, 1))
              << write(folder + QStringLiteral("/bg.jpg"), pseudoRandom(1 << 20, 2))
              << write(folder + QStringLiteral("/pv.mp4"), pseudoRandom(100 << 20, 3));
        QDir().mkpath(dir.filePath(QStringLiteral("out")));
    }

    static QByteArray pseudoRandom(qsizetype size, quint32 seed)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        // The multiplication spreads small seeds such as 1, 2 and 3 far apart.
        quint32 state = seed * 2654435761u;
        for (qsizetype i = 0; i < size; ++i) {
            state = state * 1664525u + 1013904223u;
            bytes[i] = char(state >> 24);
        }
        return bytes;
    }

    static QByteArray readText(const QString& path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    static QString write(const QString& path, const QByteArray& bytes)
    {
        // Does not create folders, so the parent must exist. The destructor flushes and closes the
        // file on return.
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
        return path;
    }
};
