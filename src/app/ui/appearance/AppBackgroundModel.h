/*
 * Offers QML the background settings as properties over one record, together with a source URL and
 * an error message derived from it. Getters read the cached state and touch neither disk nor
 * document. Setters may store something other than what they were given, because values are
 * clamped and unknown tokens replaced, so callers should read the property back. Loading and
 * saving go through two replaceable functions, which lets the model run against any JSON source.
 */
#pragma once

#include "app/ui/appearance/AppBackgroundSettings.h"
#include "task/LocalizedText.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <functional>

namespace vorlane {
// A forward declaration is enough, since the header holds just a pointer to it.
class UiRequestService;
}

namespace vorlane::ui {

// The picture behind the whole window as QML edits it: switch, image, opacity,
// blur, scale mode, alignment and the alpha of each surface over it, kept in the
// preferences document at "ui"/"app_background". Every setter stores the whole
// normalised record and announces only the values that changed. GUI thread only.
class AppBackgroundModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString imagePath READ imagePath WRITE setImagePath NOTIFY imagePathChanged)
    Q_PROPERTY(QString sourceUrl READ sourceUrl NOTIFY sourceUrlChanged)
    Q_PROPERTY(bool imageReadable READ imageReadable NOTIFY imageReadableChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(int blur READ blur WRITE setBlur NOTIFY blurChanged)
    Q_PROPERTY(QString sizeMode READ sizeMode WRITE setSizeMode NOTIFY sizeModeChanged)
    Q_PROPERTY(QString position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(int toolbarAlphaDark READ toolbarAlphaDark WRITE setToolbarAlphaDark NOTIFY overlayChanged)
    Q_PROPERTY(int toolbarAlphaLight READ toolbarAlphaLight WRITE setToolbarAlphaLight NOTIFY overlayChanged)
    Q_PROPERTY(int statusAlphaDark READ statusAlphaDark WRITE setStatusAlphaDark NOTIFY overlayChanged)
    Q_PROPERTY(int statusAlphaLight READ statusAlphaLight WRITE setStatusAlphaLight NOTIFY overlayChanged)
    Q_PROPERTY(int panelAlpha READ panelAlpha WRITE setPanelAlpha NOTIFY overlayChanged)
    Q_PROPERTY(
        int editorHeaderAlphaDark READ editorHeaderAlphaDark WRITE setEditorHeaderAlphaDark NOTIFY overlayChanged)
    Q_PROPERTY(
        int editorHeaderAlphaLight READ editorHeaderAlphaLight WRITE setEditorHeaderAlphaLight NOTIFY overlayChanged)
    Q_PROPERTY(int inputAlphaDark READ inputAlphaDark WRITE setInputAlphaDark NOTIFY overlayChanged)
    Q_PROPERTY(int inputAlphaLight READ inputAlphaLight WRITE setInputAlphaLight NOTIFY overlayChanged)
    Q_PROPERTY(int codeEditorAlphaDark READ codeEditorAlphaDark WRITE setCodeEditorAlphaDark NOTIFY overlayChanged)
    Q_PROPERTY(int codeEditorAlphaLight READ codeEditorAlphaLight WRITE setCodeEditorAlphaLight NOTIFY overlayChanged)
    Q_PROPERTY(int cardAlphaDark READ cardAlphaDark CONSTANT)
    Q_PROPERTY(int cardAlphaLight READ cardAlphaLight CONSTANT)
    Q_PROPERTY(QVariantList sizeModeOptions READ sizeModeOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList positionOptions READ positionOptions NOTIFY localeLabelsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorChanged)

public:
    using Loader = std::function<QJsonObject()>;
    using Saver = std::function<bool(const QJsonObject&)>;

    // Empty functions read and write the global preferences document.
    explicit AppBackgroundModel(
        UiRequestService* requests = nullptr, Loader load = {}, Saver save = {}, QObject* parent = nullptr);
    ~AppBackgroundModel() override;

    bool enabled() const { return m_settings.enabled; }
    // Independent of the image: switching on works with no picture set, and switching off keeps
    // the path.
    void setEnabled(bool enabled);
    QString imagePath() const { return m_settings.imagePath; }
    // Blank clears the image; anything else must name a readable file, else the
    // old path stays and the image error shows.
    void setImagePath(const QString& path);
    // The imagePath as a file URL, or empty while that file cannot be read. The path itself is
    // kept, so the picture returns if the file is readable again at a later refresh.
    QString sourceUrl() const { return m_sourceUrl; }
    bool imageReadable() const { return !m_sourceUrl.isEmpty(); }
    double opacity() const { return m_settings.opacity; }
    // Kept within 0.1 to 0.8. Setting 0.95 while 0.8 is in force leaves the value alone and emits
    // no opacityChanged.
    void setOpacity(double opacity);
    int blur() const { return m_settings.blur; }
    // Kept within 0 to 64; 100 becomes 64.
    void setBlur(int blur);
    QString sizeMode() const;
    // Case, outer blanks and "-" versus "_" do not matter; an unknown token selects "cover".
    void setSizeMode(const QString& mode);
    QString position() const;
    // Read like the size mode, so "Left-Top" reads back as "left_top"; an unknown token selects
    // "center".
    void setPosition(const QString& position);

    // The overlay alphas from here on run from 0 to 255, mostly in pairs for dark and light.
    int toolbarAlphaDark() const { return m_settings.overlayAlpha.toolbarDark; }
    void setToolbarAlphaDark(int alpha);
    int toolbarAlphaLight() const { return m_settings.overlayAlpha.toolbarLight; }
    void setToolbarAlphaLight(int alpha);
    int statusAlphaDark() const { return m_settings.overlayAlpha.statusDark; }
    void setStatusAlphaDark(int alpha);
    int statusAlphaLight() const { return m_settings.overlayAlpha.statusLight; }
    void setStatusAlphaLight(int alpha);
    // One value serves dark and light alike, unlike its neighbours.
    int panelAlpha() const { return m_settings.overlayAlpha.panel; }
    void setPanelAlpha(int alpha);
    int editorHeaderAlphaDark() const { return m_settings.overlayAlpha.editorHeaderDark; }
    void setEditorHeaderAlphaDark(int alpha);
    int editorHeaderAlphaLight() const { return m_settings.overlayAlpha.editorHeaderLight; }
    void setEditorHeaderAlphaLight(int alpha);
    int inputAlphaDark() const { return m_settings.overlayAlpha.inputDark; }
    void setInputAlphaDark(int alpha);
    int inputAlphaLight() const { return m_settings.overlayAlpha.inputLight; }
    void setInputAlphaLight(int alpha);
    int codeEditorAlphaDark() const { return m_settings.overlayAlpha.codeEditorDark; }
    void setCodeEditorAlphaDark(int alpha);
    int codeEditorAlphaLight() const { return m_settings.overlayAlpha.codeEditorLight; }
    void setCodeEditorAlphaLight(int alpha);
    // Fixed to match clampOverlayAlpha, which forces both card values to 255; that is why the
    // properties are CONSTANT and have no setter.
    int cardAlphaDark() const { return 255; }
    int cardAlphaLight() const { return 255; }

    QVariantList sizeModeOptions() const;
    QVariantList positionOptions() const;
    // Translated on each call, so it follows the language; empty when there is nothing to report.
    QString errorMessage() const { return m_error.toString(); }

    // Opens the image picker; a picked file goes through setImagePath.
    Q_INVOKABLE void chooseImage();
    // Equals setting a blank path; the other settings, including the switch, stay.
    Q_INVOKABLE void clearImage();
    // Takes the stored values again.
    Q_INVOKABLE void reload();

signals:
    void enabledChanged();
    void imagePathChanged();
    void sourceUrlChanged();
    void imageReadableChanged();
    void opacityChanged();
    void blurChanged();
    void sizeModeChanged();
    void positionChanged();
    // Shared by the alpha properties: changing one makes QML read them all again.
    void overlayChanged();
    // Also sent on a language change, even if there is no error.
    void errorChanged();
    void localeLabelsChanged();

private:
    // Applies the change to a copy, then normalises, saves and publishes it.
    void commit(const std::function<void(app_preferences::AppBackgroundSettings&)>& change);
    void setAlpha(int app_preferences::AppBackgroundOverlayAlpha::*member, int alpha);
    // Replaces the record and signals the differences, without saving.
    void take(const app_preferences::AppBackgroundSettings& settings);
    // Pass nullptr to derive the error from the current path; the pointer is not kept.
    void refreshImageState(const LocalizedText* explicitError);

    Loader m_load;
    Saver m_save;
    // Not owned; when null, chooseImage reports that the picker is unavailable.
    UiRequestService* m_requests = nullptr;
    // Replaced only through take, with values that have been normalised first.
    app_preferences::AppBackgroundSettings m_settings;
    QString m_sourceUrl;
    // Kept as a translatable text rather than a finished string, so it can change language while
    // shown.
    LocalizedText m_error;
};

} // namespace vorlane::ui
