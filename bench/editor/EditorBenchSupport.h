#pragma once

// Shared set-up of the editor benchmarks: an offscreen application and a
// chart text of a given number of lines made from the community charts.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

namespace vorlane::bench {

inline QGuiApplication& application()
{
    static int argc = 3;
    static char name[] = "bench";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = { name, platform, offscreen, nullptr };
    static QGuiApplication app(argc, argv);
    return app;
}

// Lines of real chart text, repeated until `lines` lines are reached.
inline QByteArray chart_text(int lines)
{
    QByteArray source;
    const QDir charts(QStringLiteral(VORLANE_CHARTS_DIR));
    for (const QString& folder : charts.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile file(charts.filePath(folder + QStringLiteral("/maidata.txt")));
        if (file.open(QIODevice::ReadOnly))
            source += file.readAll();
    }
    if (source.isEmpty())
        source = "(180){8}1,2h[4:1],3b/4,5-1[8:1],,,6,7x,8,{16}1,1,2,2,3,3,4,4,\n";
    const QList<QByteArray> all = source.split('\n');
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        text += all[i % all.size()];
        if (i + 1 < lines)
            text += '\n';
    }
    return text;
}

} // namespace vorlane::bench
