#pragma once

// Every difficulty of the community charts in a folder of chart folders, in
// folder order: visit(folder, level, chart text, timing).

#include "core/chart/parser/document/SimaiDocument.h"
#include "core/chart/parser/document/SimaiTimingMetadata.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace vorlane::bench {

template <typename Visit>
void forEachCommunityDifficulty(const QString& rootPath, Visit&& visit)
{
    const QDir root(rootPath);
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        QFile file(root.filePath(folder + QStringLiteral("/maidata.txt")));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const auto document = simai::SimaiDocument::parse(QString::fromUtf8(file.readAll()));
        const auto timing = simai::timingMetadataFromDocument(document);
        for (auto it = document.difficulties.cbegin(); it != document.difficulties.cend(); ++it)
            visit(folder, it.key(), it.value().chart, timing);
    }
}

} // namespace vorlane::bench
