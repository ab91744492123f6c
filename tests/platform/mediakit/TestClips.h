#pragma once

#include <QString>
#include <QStringList>

// Clips made for the tests by the ffmpeg program from its test source, in a
// private folder of the test process.
namespace vorlane::testclips {

struct ClipRecipe
{
    QString name;
    QString codec; // "mpeg4" or "libx264"
    int fps = 24;
    double seconds = 2.0;
    int keyInterval = 12; // frames between key frames
    QString size = QStringLiteral("160x120");
    QStringList extra;    // further output options
    QString source;       // a lavfi graph in place of the test source (fps and seconds then unused)
};

// Path of the clip, made on first request; empty when ffmpeg failed.
QString clip(const ClipRecipe& recipe);
// A copy of the clip `from` under `name` with its streams copied as they are and
// the further options applied (stream metadata, for example); empty on failure.
QString remuxedClip(const QString& from, const QString& name, const QStringList& extra);
// Folder the clips live in.
QString clipFolder();

} // namespace vorlane::testclips
