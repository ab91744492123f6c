/*
 * Finds the community difficulty with the longest text and keeps it, with its name and timing, for
 * the rest of the process. The first call reads and parses the maidata.txt of each chart folder,
 * and later calls return the same object. A benchmark therefore has to make its first call before
 * its timed loop.
 */
#pragma once

#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace vorlane::bench {

struct CommunityDifficultyText {
    QString name; // "<folder> inote_<n>"
    QString chart;
    simai::SimaiTimingMetadata timing;
};

// The community difficulty with the longest note text (VORLANE_CHARTS_DIR at
// build time); an empty chart when the charts are missing.
inline const CommunityDifficultyText& largestCommunityDifficulty()
{
    static const CommunityDifficultyText largest = [] {
        CommunityDifficultyText best;
        const QDir root(QStringLiteral(VORLANE_CHARTS_DIR));
        for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file(root.filePath(name + QStringLiteral("/maidata.txt")));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const simai::SimaiDocument document = simai::SimaiDocument::parse(QString::fromUtf8(file.readAll()));
            for (auto it = document.difficulties.cbegin(); it != document.difficulties.cend(); ++it) {
                // Strictly greater, so the first of two equally long charts wins and an empty
                // chart is never taken.
                if (it.value().chart.size() > best.chart.size()) {
                    best = { name + QStringLiteral(" inote_") + QString::number(it.key()), it.value().chart,
                        simai::timingMetadataFromDocument(document) };
                }
            }
        }
        return best;
    }();
    return largest;
}

} // namespace vorlane::bench
