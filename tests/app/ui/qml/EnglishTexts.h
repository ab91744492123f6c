#pragma once

#include <QCoreApplication>
#include <QTranslator>

namespace vorlane::test {

// Installs the program's English texts once, so translated ids read as the user sees them.
inline void installEnglishTexts()
{
    static QTranslator* translator = [] {
        auto* t = new QTranslator(QCoreApplication::instance());
        if (t->load(QStringLiteral(":/i18n/en_US.qm")))
            QCoreApplication::installTranslator(t);
        return t;
    }();
    (void)translator;
}

} // namespace vorlane::test
