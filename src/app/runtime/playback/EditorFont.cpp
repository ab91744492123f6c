/*
 * Chooses the editor's font and line spacing from the stored preferences and the fonts at hand.
 * editorFont() starts from the system's fixed-pitch font, puts the bundled or built-in family over
 * it, and then the wanted family if that is installed. preferredEditorFont() supplies that family
 * from the preferences.
 */
#include "app/runtime/playback/EditorFont.h"

#include "app/ui/settings/PreferencesDocument.h"
#include "common/SharedConstants.h"
#include "preview/runtime/hud/BuiltInFonts.h"

#include <QFontDatabase>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace vorlane::runtime {
namespace {

// The bundled editor font when it is there (it is not shipped), else the
// built-in monospace face.
QString resourceEditorFontFamily()
{
    static std::once_flag once;
    static QString family;
    // Registers the font file once per process; later calls reuse the family found then.
    std::call_once(once, [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/maple_mono_cn.ttf"));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        family = families.isEmpty() ? preview::builtInFont(preview::BuiltInFace::Monospace).family
                                    : families.constFirst();
    });
    return family;
}

} // namespace

int editorExtraLineSpacing(int pointSize, double factor)
{
    // At 14 points, 2.52 rounds to 3, and a factor of 1.5 makes 4.5, which rounds to 5. At 40
    // points the base stops at 6.
    const int base = std::clamp(static_cast<int>(std::round(pointSize * 0.18)), 1, 6);
    return std::max(0, static_cast<int>(std::round(base * std::max(factor, 0.0))));
}

QFont editorFont(const QString& family, int pointSize)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QString bundled = resourceEditorFontFamily();
    if (!bundled.isEmpty())
        font.setFamily(bundled);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);

    const QString wanted = family.trimmed();
    // A name that is not installed is ignored here, as Qt would otherwise substitute a font of its
    // own choice.
    if (!wanted.isEmpty() && QFontDatabase::families().contains(wanted)) {
        font.setFamily(wanted);
        // A proportional family is allowed, so the fixed-pitch request made above has to be taken
        // back for it.
        const bool fixed = QFontDatabase::isFixedPitch(wanted);
        font.setStyleHint(fixed ? QFont::Monospace : QFont::AnyStyle);
        font.setFixedPitch(fixed);
    }
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont preferredEditorFont(int pointSize)
{
    const QJsonObject ui = app_preferences::readPreferencesDocument().value(QStringLiteral("ui")).toObject();
    return editorFont(ui.value(QStringLiteral("editor_text_font_family")).toString().trimmed(), pointSize);
}

double snapEditorLineSpacingFactor(double factor)
{
    const QList<double>& choices = shared::editorLineSpacingChoices;
    if (choices.isEmpty())
        return 1.0;
    double best = choices.constFirst();
    for (double choice : choices) {
        // The strict comparison keeps the earlier choice on a tie: between 1.0 and 1.5, a factor
        // of 1.25 gives 1.0.
        if (std::abs(choice - factor) < std::abs(best - factor))
            best = choice;
    }
    return best;
}

} // namespace vorlane::runtime
