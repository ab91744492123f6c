/*
 * Supplies the fixed names and suffixes by which a chart folder's files are found, deriving the
 * track names from the audio suffixes.
 */
#include "app/services/workspace/ChartFolderLayout.h"

using namespace Qt::StringLiterals;

namespace vorlane {

QStringList chartFileSuffixes()
{
    return { u"txt"_s, u"simai"_s };
}

QStringList trackAudioSuffixes()
{
    return { u"mp3"_s, u"wav"_s, u"flac"_s, u"ogg"_s };
}

QStringList trackFileNames()
{
    QStringList names;
    // The suffix order carries over to the names, so reordering suffixes changes which track is
    // taken first.
    for (const QString& suffix : trackAudioSuffixes())
        names.append(u"track.%1"_s.arg(suffix));
    return names;
}

QStringList mediaFileNames(bool includeVideo)
{
    QStringList names;
    if (includeVideo)
        names << u"bg.mp4"_s << u"pv.mp4"_s;
    names << u"bg.jpg"_s << u"bg.png"_s << u"bg.jpeg"_s;
    return names;
}

QStringList chartMediaNames(ChartMediaKind kind)
{
    if (kind == ChartMediaKind::Video)
        return { u"bg.mp4"_s, u"pv.mp4"_s };
    return { u"bg.jpg"_s, u"bg.jpeg"_s, u"bg.png"_s };
}

} // namespace vorlane
