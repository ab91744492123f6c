#pragma once

#include <QObject>
#include <QString>

class QQmlEngine;
class QTranslator;

namespace vorlane {

// Process-wide owner of the installed translation (GUI thread). Every switch
// that succeeds through setLanguage or reinstallTranslator announces itself with
// languageChanged, on which QML engines and view models render their texts again.
class LocaleService : public QObject {
    Q_OBJECT

public:
    static LocaleService* instance();
    ~LocaleService() override;

    // Loads and installs the translation for the token; on failure the translator
    // in force stays. Emits nothing.
    bool loadLanguage(const QString& token);
    // ":/i18n/zh_CN.qm", ":/i18n/ja_JP.qm" or ":/i18n/en_US.qm" by the token's prefix.
    static QString translationFileForLanguage(const QString& token);
    // Start-up: loads the language in force without announcing it.
    void applyEffectiveLanguage();
    // The user's choice: stores it, then loads the language in force (the
    // environment override still wins) and announces it.
    void setLanguage(const QString& token);
    // Installs the translator again so that bound texts are evaluated anew.
    void reinstallTranslator();
    void removeTranslator();
    // One connection per engine, however often it is called.
    static void connectEngineRetranslate(LocaleService* service, QQmlEngine* engine);

    // "en", "zh" or "ja" after the first successful load, empty before.
    QString currentLanguage() const { return m_currentLanguage; }

signals:
    void languageChanged(const QString& token);

private:
    LocaleService() = default;

    QTranslator* m_translator = nullptr;
    QString m_currentLanguage;
};

} // namespace vorlane
