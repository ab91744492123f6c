// Writes the intro's own resources below the folder named on the command line:
// intro/assets/trackstart (card art), intro/assets/lv_atlas (level atlases),
// intro/assets/transition (the wipe), intro/audio/track_start.wav (the start
// jingle) and icons/app-original.png. A file whose bytes would not change is
// left alone. Fails (exit code 1) when a file cannot be written.

#include "IntroArt.h"
#include "SoundSynth.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace introgen;

namespace {

bool g_failed = false;

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return;
    existing.close();
    QSaveFile out(path);
    if (bytes.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        std::fprintf(stderr, "introgen: cannot write %s\n", qPrintable(path));
        g_failed = true;
    }
}

void save(const QString& path, const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG"))
        bytes.clear();
    write(path, bytes);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: introgen OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    const QString art = root.filePath(u"intro/assets/trackstart/"_s);
    const QString atlases = root.filePath(u"intro/assets/lv_atlas/"_s);
    for (const Difficulty& d : difficulties()) {
        save(art + u"UI_TST_MBase_%1.png"_s.arg(d.fileTag), cardFrame(d));
        save(art + u"UI_TST_MBase_%1_Tab.png"_s.arg(d.fileTag), cardTab(d));
        save(art + u"UI_TST_MBase_LV_%1.png"_s.arg(d.fileTag), levelPill(d));
        save(atlases + u"UI_NUM_MLevel_%1.png"_s.arg(d.atlasTag), levelAtlas(d));
    }
    save(art + u"UI_TST_Infoicon_DeluxeMode.png"_s, modePlate(true));
    save(art + u"UI_TST_Infoicon_StandardMode.png"_s, modePlate(false));
    for (const QString& name : wipeNames())
        save(root.filePath(u"intro/assets/transition/%1.png"_s.arg(name)), wipePicture(name));
    save(root.filePath(u"icons/app-original.png"_s), applicationPicture());

    // The same jingle the preview plays as its start sound.
    bool jingle = false;
    for (const vorlane::assetgen::GeneratedSound& sound : vorlane::assetgen::generateSounds()) {
        if (sound.relativePath == u"music/track_start.wav"_s) {
            write(root.filePath(u"intro/audio/track_start.wav"_s),
                vorlane::assetgen::waveFile(sound.samples, vorlane::assetgen::kSoundRate));
            jingle = true;
        }
    }
    if (!jingle) {
        std::fprintf(stderr, "introgen: the start jingle is missing\n");
        g_failed = true;
    }
    return g_failed ? 1 : 0;
}
