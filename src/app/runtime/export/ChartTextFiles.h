#pragma once

#include <QString>

namespace vorlane::runtime {

// The chart file a path names: an existing file as its absolute path; in an
// existing folder the first of "taviro.txt", "maidata.txt", "taviro.simai",
// "maidata.simai", "chart.txt", "chart.simai" (in any letter case), else the
// first readable "*.simai" or "*.txt" by name, compared case-sensitively.
// Empty for a blank path, a folder without one, or anything else. Clean paths.
QString findChartFileInFolder(const QString& path);

// A chart file's text, line ends read as line feeds: UTF-8 (a byte-order mark
// dropped) when the bytes are valid UTF-8, else the system code page, which
// sets *usedLocalEncoding. A null text when the file cannot be opened or the
// system code page rejects its bytes, or when the file is larger than the
// editor takes (kChartFileSizeLimit): then `refusedSize`, when given, receives
// its size, which is -1 otherwise. The pointers may be null.
QString readChartTextFile(const QString& path, bool* usedLocalEncoding, qint64* refusedSize = nullptr);

} // namespace vorlane::runtime
