/*
 * Picks an application font for Chinese and Japanese interfaces by matching a preference list per
 * language against the installed families.
 */
#include "app/entry/UiFont.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace vorlane::app::entry {

QStringList uiFontCandidates(const QString& language)
{
    if (language.startsWith(QLatin1String("zh")))
        return { QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Microsoft YaHei"), QStringLiteral("PingFang SC"),
            QStringLiteral("Noto Sans CJK SC") };
    if (language.startsWith(QLatin1String("ja")))
        return { QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI"), QStringLiteral("Meiryo"),
            QStringLiteral("Noto Sans CJK JP") };
    return {};
}

QString chooseUiFontFamily(const QString& language, const QStringList& installedFamilies)
{
    // Candidates form the outer loop, so preference decides and not the installed order: for "ja"
    // with Meiryo listed before Yu Gothic UI, the result is Yu Gothic UI.
    for (const QString& candidate : uiFontCandidates(language)) {
        for (const QString& family : installedFamilies) {
            if (family.compare(candidate, Qt::CaseInsensitive) == 0)
                return family;
        }
    }
    return {};
}

QString applyUiFont(const QString& language)
{
    // Leaves before the font database is queried when the language has no candidates.
    if (uiFontCandidates(language).isEmpty())
        return {};
    const QString family = chooseUiFontFamily(language, QFontDatabase::families());
    if (family.isEmpty())
        return {};
    // Starts from the application's current default font, so its size is kept.
    QFont font;
    font.setFamily(family);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    QGuiApplication::setFont(font);
    return family;
}

} // namespace vorlane::app::entry
