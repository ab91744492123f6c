/*
 * Flattens the community chart folders into one list with an entry per difficulty, reading and
 * parsing each maidata.txt once.
 */
#include "support/CommunityDifficulties.h"

#include "core/chart/parser/document/SimaiDocument.h"
#include "support/TestSupport.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace vorlane::test {

QList<CommunityDifficulty> communityDifficulties()
{
    QList<CommunityDifficulty> result;
    for (const QString& folder : communityChartFolders()) {
        const QString maidata = QString::fromUtf8(readFileBytes(folder + u"/maidata.txt"_s));
        const simai::SimaiDocument document = simai::SimaiDocument::parse(maidata);
        // Timing belongs to the document, so each of its difficulties gets the same copy.
        const simai::SimaiTimingMetadata timing = simai::timingMetadataFromDocument(document);
        for (auto it = document.difficulties.cbegin(); it != document.difficulties.cend(); ++it) {
            // A difficulty may exist with only blank note text; it is left out.
            if (it.value().chart.trimmed().isEmpty())
                continue;
            // Key 5 in folder "abc" is labelled "abc inote_5".
            result.append({ (QDir(folder).dirName() + u" inote_"_s + QString::number(it.key())).toStdString(), folder,
                it.value().chart, timing });
        }
    }
    return result;
}

} // namespace vorlane::test
