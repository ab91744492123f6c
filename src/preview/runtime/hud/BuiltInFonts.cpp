/*
 * Maps each built-in face to a family and weight, judging by what the font database holds at the
 * time of the call. A family that is not installed is swapped for a generic name, while the weight
 * is returned unchanged. Only the heavy face may register a font file, and it does so before its
 * family is looked up.
 */
#include "preview/runtime/hud/BuiltInFonts.h"

#include "app/ui/assets/AssetPaths.h"
#include "common/Logging.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QStringList>

#include <mutex>

using namespace Qt::StringLiterals;

namespace vorlane::preview {
namespace {

const QString kSans = u"Noto Sans CJK SC"_s;
const QString kMono = u"Noto Sans Mono CJK SC"_s;
const QString kHeavyFile = u"fonts/NotoSansCJK-Black.ttc"_s;

bool hasFaceOf(const QString& family, QFont::Weight atLeast)
{
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::weight(family, style) >= atLeast)
            return true;
    }
    return false;
}

QString installedOr(const QString& family, const QString& generic)
{
    return QFontDatabase::hasFamily(family) ? family : generic;
}

// The heavy face, registered once from the asset folder when the system lacks it.
void ensureHeavyFace()
{
    // Runs once per process; threads that arrive meanwhile wait for it to finish, and the warning
    // is written at most once.
    static std::once_flag once;
    std::call_once(once, [] {
        if (hasFaceOf(kSans, QFont::Black))
            return;
        const QString file = ui::assetFilePath(kHeavyFile);
        const int id = !file.isEmpty() && QFileInfo(file).isFile() ? QFontDatabase::addApplicationFont(file) : -1;
        // A file can register and still add no black style to this family, so the styles are
        // checked again after loading.
        if (id < 0 || !hasFaceOf(kSans, QFont::Black)) {
            logging::writeLogLine(logging::LogChannel::Runtime, u"builtin_font_weight_missing"_s,
                u"family=\"%1\" weight=black file=%2 fallback=nearest_weight"_s.arg(kSans, file),
                logging::LogFlag::Force, logging::LogLevel::Warn);
        }
    });
}

} // namespace

BuiltInFont builtInFont(BuiltInFace face)
{
    switch (face) {
    case BuiltInFace::DisplayHeavy:
        ensureHeavyFace();
        return { installedOr(kSans, u"sans-serif"_s), QFont::Black };
    case BuiltInFace::DisplayBold:
        return { installedOr(kSans, u"sans-serif"_s), QFont::Bold };
    case BuiltInFace::Monospace:
        return { installedOr(kMono, u"monospace"_s), QFont::Normal };
    case BuiltInFace::Text:
        break;
    }
    // Text leaves the switch and ends here.
    return { installedOr(kSans, u"sans-serif"_s), QFont::Normal };
}

} // namespace vorlane::preview
