#pragma once

#include "app/services/workspace/ChartFileReading.h"

#include <QString>

namespace vorlane::runtime {

// The chart file a path names: an existing path that is no folder as its
// absolute path (the reader refuses what is no regular file, as the editor
// does); in an existing folder the first of "taviro.txt", "maidata.txt",
// "taviro.simai", "maidata.simai", "chart.txt", "chart.simai" (in any letter
// case), else the first readable "*.simai" or "*.txt" by name, compared
// case-sensitively. Empty for a blank path, a folder without one, or a path
// that names nothing. Clean paths.
QString findChartFileInFolder(const QString& path);

// A chart file's text as the editor reads it (readChartFile): line ends read
// as line feeds, UTF-8 (a byte-order mark dropped) when the bytes are valid
// UTF-8, else the system code page, which sets *usedLocalEncoding. A null text
// when the editor would refuse the file: missing, no regular file (a folder, a
// FIFO, a link to a device), unreadable, larger than kChartFileSizeLimit,
// holding NUL bytes, or in bytes no decoding takes; `read`, when given, then
// says why (its failure, and the size of a file too large). An empty file's
// text is empty, not null. The pointers may be null.
QString readChartTextFile(const QString& path, bool* usedLocalEncoding, ChartFileRead* read = nullptr);

} // namespace vorlane::runtime
