// Writes the program's generated sounds below the asset directory named on the command line.
#include "SoundSynth.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

// Returns 2 for a wrong argument count and 1 at the first failure; sounds written before that
// failure stay in place.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: vorlane_assetgen ASSET_DIR\n";
        return 2;
    }
    const QDir root(args[1]);
    for (const vorlane::assetgen::GeneratedSound& sound : vorlane::assetgen::generateSounds()) {
        const QString path = root.filePath(sound.relativePath);
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            err << "assetgen: cannot create the folder of " << path << "\n";
            return 1;
        }
        const QByteArray bytes = vorlane::assetgen::waveFile(sound.samples, vorlane::assetgen::kSoundRate);
        QFile existing(path);
        // A missing or unreadable file fails the first test and is written like a changed one.
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
            continue; // unchanged: keep the time stamp
        // Releases the old file before it is replaced, since some platforms refuse to replace an
        // open file.
        existing.close();
        QSaveFile out(path);
        // QSaveFile writes to a temporary file until commit() succeeds, so a short or failed write
        // leaves the old file intact.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            err << "assetgen: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
