/*
 * Switches the interface language by swapping one Qt translator for another and signalling the
 * change, on which connected QML engines re-evaluate their translated strings. setLanguage stores
 * the choice, asks for the effective language, loads it and signals; applyEffectiveLanguage loads
 * without signalling. `m_translator` is null until a load succeeds.
 */
#include "app/ui/settings/LocaleService.h"

#include "app/ui/settings/UiLanguage.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QTranslator>

using namespace Qt::StringLiterals;

namespace vorlane {

LocaleService* LocaleService::instance()
{
    static LocaleService service;
    return &service;
}

LocaleService::~LocaleService()
{
    removeTranslator();
}

QString LocaleService::translationFileForLanguage(const QString& token)
{
    // Matched by prefix, so "zh_tw" also gets the zh_CN file, and "fr" falls through to the
    // English one.
    if (token.startsWith("zh"_L1))
        return u":/i18n/zh_CN.qm"_s;
    if (token.startsWith("ja"_L1))
        return u":/i18n/ja_JP.qm"_s;
    return u":/i18n/en_US.qm"_s;
}

bool LocaleService::loadLanguage(const QString& token)
{
    auto* next = new QTranslator(this);
    // The new file is loaded before the old translator is removed, so a failed load leaves the
    // current language in place.
    if (!next->load(translationFileForLanguage(token))) {
        delete next;
        return false;
    }
    removeTranslator();
    if (!QCoreApplication::installTranslator(next)) {
        delete next;
        return false;
    }
    m_translator = next;
    if (token.startsWith("zh"_L1))
        m_currentLanguage = u"zh"_s;
    else if (token.startsWith("ja"_L1))
        m_currentLanguage = u"ja"_s;
    else
        m_currentLanguage = u"en"_s;
    return true;
}

void LocaleService::applyEffectiveLanguage()
{
    loadLanguage(app_preferences::effectiveUiLanguage());
}

void LocaleService::setLanguage(const QString& token)
{
    const QString chosen = token.trimmed().toLower();
    if (chosen.isEmpty())
        return;
    app_preferences::setPreferredUiLanguage(chosen);
    const QString effective = app_preferences::effectiveUiLanguage();
    if (loadLanguage(effective))
        emit languageChanged(effective);
}

void LocaleService::reinstallTranslator()
{
    if (!m_translator)
        return;
    // Qt searches the most recently installed translator first, so removing and installing again
    // puts this one ahead of others added since.
    QCoreApplication::removeTranslator(m_translator);
    if (QCoreApplication::installTranslator(m_translator))
        emit languageChanged(m_currentLanguage);
}

void LocaleService::removeTranslator()
{
    if (!m_translator)
        return;
    // At process exit the application object may already be gone.
    if (QCoreApplication::instance())
        QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
    m_translator = nullptr;
}

void LocaleService::connectEngineRetranslate(LocaleService* service, QQmlEngine* engine)
{
    if (!service || !engine)
        return;
    // With UniqueConnection a repeated call for the same pair adds no second connection, so one
    // change still causes one retranslate.
    QObject::connect(service, &LocaleService::languageChanged, engine, &QQmlEngine::retranslate, Qt::UniqueConnection);
}

} // namespace vorlane
