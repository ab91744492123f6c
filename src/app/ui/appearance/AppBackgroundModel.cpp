/*
 * Carries an edit from QML to the stored preferences and back out as change signals. A setter
 * hands commit a small function that edits a copy of the settings; commit normalises the copy,
 * merges it into a freshly loaded document, saves that, then passes the copy to take, which swaps
 * it in and emits the signals. refreshImageState runs last because the source URL and the error
 * text derive from the path take has just put in place. reload joins this path at take, so it
 * signals without saving. A refused image path skips commit and goes straight to
 * refreshImageState.
 */
#include "app/ui/appearance/AppBackgroundModel.h"

#include "app/services/requests/UiRequestService.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/PreferencesDocument.h"
#include "common/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace vorlane::ui {
namespace {

using namespace Qt::StringLiterals;
namespace prefs = app_preferences;

// Serves two cases: a stored path that can no longer be read, and a new path that setImagePath
// refuses.
constexpr const char* kImageError = "dialog.preferences.background.image_error";

// Tests access, not content: a readable text file passes too, since nothing here decodes a
// picture.
bool isReadableImageFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || !info.isReadable())
        return false;
    // Really opening the file settles the question where the permission flags alone may not; the
    // QFile closes it again on return.
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

struct Option {
    const char* name;
    const char* labelId;
};

// Labels are translated at call time, so a list fetched earlier keeps its old language until QML
// reads the property again.
QVariantList optionRows(std::initializer_list<Option> options)
{
    QVariantList rows;
    for (const Option& option : options) {
        rows.append(
            QVariantMap { { u"value"_s, QString::fromLatin1(option.name) }, { u"label"_s, qtTrId(option.labelId) } });
    }
    return rows;
}

} // namespace

// An empty std::function converts to false, so the default reader or writer steps in and the rest
// of the class can call m_load and m_save unchecked.
AppBackgroundModel::AppBackgroundModel(UiRequestService* requests, Loader load, Saver save, QObject* parent)
    : QObject(parent)
    , m_load(load ? std::move(load) : Loader(prefs::readPreferencesDocument))
    , m_save(save ? std::move(save) : Saver(prefs::writePreferencesDocument))
    , m_requests(requests)
{
    // Translated text is resolved when read, so a language switch changes the labels and the error
    // without any setting changing; these signals make bindings read them again. Passing this as
    // context ends the connection with the model.
    connect(LocaleService::instance(), &LocaleService::languageChanged, this, [this] {
        emit localeLabelsChanged();
        emit errorChanged();
    });
    // Runs before any outside code can connect, so the first values reach QML through the getters,
    // not through signals.
    reload();
}

AppBackgroundModel::~AppBackgroundModel() = default;

QString AppBackgroundModel::sizeMode() const
{
    return prefs::backgroundSizeModeToken(m_settings.sizeMode);
}

QString AppBackgroundModel::position() const
{
    return prefs::backgroundPositionToken(m_settings.position);
}

// The new record is in place before the first signal, so a handler that reads any setting, or
// calls a setter, works from the new values. The image URL and error are not updated here; callers
// must follow with refreshImageState.
void AppBackgroundModel::take(const prefs::AppBackgroundSettings& settings)
{
    const prefs::AppBackgroundSettings old = std::exchange(m_settings, settings);
    if (old.enabled != m_settings.enabled)
        emit enabledChanged();
    if (old.imagePath != m_settings.imagePath)
        emit imagePathChanged();
    if (old.opacity != m_settings.opacity)
        emit opacityChanged();
    if (old.blur != m_settings.blur)
        emit blurChanged();
    if (old.sizeMode != m_settings.sizeMode)
        emit sizeModeChanged();
    if (old.position != m_settings.position)
        emit positionChanged();
    if (!(old.overlayAlpha == m_settings.overlayAlpha))
        emit overlayChanged();
}

// The one place where settings are written. The change function runs before commit returns, which
// is why setters may capture their arguments by reference.
void AppBackgroundModel::commit(const std::function<void(prefs::AppBackgroundSettings&)>& change)
{
    prefs::AppBackgroundSettings next = m_settings;
    change(next);
    // Normalising before both the save and take puts the clamped values into the document and into
    // memory alike.
    next = prefs::normalizeAppBackgroundSettings(next);

    // The document is loaded anew so that other keys, under "ui" and beside it, survive the write.
    // A missing or non-object "ui" becomes an empty object and is then created.
    QJsonObject document = m_load();
    QJsonObject ui = document.value(u"ui"_s).toObject();
    ui.insert(u"app_background"_s, prefs::appBackgroundSettingsToJson(next));
    document.insert(u"ui"_s, ui);
    if (!m_save(document)) {
        // The new values stay in force; the next successful save carries them.
        logging::writeLogLine(logging::LogChannel::Runtime, u"preferences"_s, u"background-save-pending"_s,
            logging::LogFlag::Force, logging::LogLevel::Warn);
    }
    take(next);
    refreshImageState(nullptr);
}

// Derives the URL and the error from the current path. An explicit error wins over the derived
// one; with nullptr, a message left by a refused path disappears, so even a successful setBlur
// clears it.
void AppBackgroundModel::refreshImageState(const LocalizedText* explicitError)
{
    // The disk is checked on each call and not watched in between: a picture deleted while the
    // program runs is noticed at the next commit, refusal or reload.
    const bool readable = isReadableImageFile(m_settings.imagePath);
    const QString url = readable ? QUrl::fromLocalFile(m_settings.imagePath).toString() : QString();
    LocalizedText error;
    if (explicitError != nullptr)
        error = *explicitError;
    else if (!m_settings.imagePath.isEmpty() && !readable)
        error = LocalizedText::translated(kImageError);

    const bool urlChanged = url != m_sourceUrl;
    // Readability is judged by whether the URL is empty. Swapping one readable picture for another
    // emits sourceUrlChanged but not imageReadableChanged.
    const bool readableChanged = url.isEmpty() != m_sourceUrl.isEmpty();
    const bool errorTextChanged = error.toString() != m_error.toString();
    // Both fields are stored before the first signal, so a handler of one signal also reads the
    // matching new value of the other.
    m_sourceUrl = url;
    m_error = error;
    if (urlChanged)
        emit sourceUrlChanged();
    if (readableChanged)
        emit imageReadableChanged();
    if (errorTextChanged)
        emit errorChanged();
}

// A missing "ui" or "app_background" yields an empty object, which the JSON reader turns into
// default settings.
void AppBackgroundModel::reload()
{
    const QJsonObject ui = m_load().value(u"ui"_s).toObject();
    take(prefs::appBackgroundSettingsFromJson(ui.value(u"app_background"_s).toObject()));
    refreshImageState(nullptr);
}

void AppBackgroundModel::setEnabled(bool enabled)
{
    commit([enabled](prefs::AppBackgroundSettings& s) { s.enabled = enabled; });
}

void AppBackgroundModel::setImagePath(const QString& path)
{
    const QString trimmed = path.trimmed();
    // A relative path is resolved against the working directory: " pics/../bg.png " in /home/me
    // becomes /home/me/bg.png. Blank input stays empty and passes on to commit, which clears the
    // picture.
    const QString absolute = trimmed.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(trimmed).absoluteFilePath());
    if (!absolute.isEmpty() && !isReadableImageFile(absolute)) {
        const LocalizedText error = LocalizedText::translated(kImageError);
        // The settings and the document stay as they were, so a picture that was showing and is
        // still readable remains.
        refreshImageState(&error);
        return;
    }
    commit([&absolute](prefs::AppBackgroundSettings& s) { s.imagePath = absolute; });
}

void AppBackgroundModel::clearImage()
{
    setImagePath(QString());
}

void AppBackgroundModel::setOpacity(double opacity)
{
    commit([opacity](prefs::AppBackgroundSettings& s) { s.opacity = opacity; });
}

void AppBackgroundModel::setBlur(int blur)
{
    commit([blur](prefs::AppBackgroundSettings& s) { s.blur = blur; });
}

void AppBackgroundModel::setSizeMode(const QString& mode)
{
    commit([&mode](prefs::AppBackgroundSettings& s) { s.sizeMode = prefs::backgroundSizeModeFromToken(mode); });
}

void AppBackgroundModel::setPosition(const QString& position)
{
    commit([&position](prefs::AppBackgroundSettings& s) { s.position = prefs::backgroundPositionFromToken(position); });
}

// The member pointer picks the field, so the public alpha setters share one path. Values are
// clamped later in commit: 300 is stored as 255 and -5 as 0.
void AppBackgroundModel::setAlpha(int prefs::AppBackgroundOverlayAlpha::*member, int alpha)
{
    commit([member, alpha](prefs::AppBackgroundSettings& s) { s.overlayAlpha.*member = alpha; });
}

void AppBackgroundModel::setToolbarAlphaDark(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::toolbarDark, alpha);
}

void AppBackgroundModel::setToolbarAlphaLight(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::toolbarLight, alpha);
}

void AppBackgroundModel::setStatusAlphaDark(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::statusDark, alpha);
}

void AppBackgroundModel::setStatusAlphaLight(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::statusLight, alpha);
}

void AppBackgroundModel::setPanelAlpha(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::panel, alpha);
}

void AppBackgroundModel::setEditorHeaderAlphaDark(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::editorHeaderDark, alpha);
}

void AppBackgroundModel::setEditorHeaderAlphaLight(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::editorHeaderLight, alpha);
}

void AppBackgroundModel::setInputAlphaDark(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::inputDark, alpha);
}

void AppBackgroundModel::setInputAlphaLight(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::inputLight, alpha);
}

void AppBackgroundModel::setCodeEditorAlphaDark(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::codeEditorDark, alpha);
}

void AppBackgroundModel::setCodeEditorAlphaLight(int alpha)
{
    setAlpha(&prefs::AppBackgroundOverlayAlpha::codeEditorLight, alpha);
}

QVariantList AppBackgroundModel::sizeModeOptions() const
{
    // The values must match the tokens known to backgroundSizeModeFromToken; an unknown one would
    // be stored as "cover".
    return optionRows({
        { "cover", "dialog.preferences.background.scale.cover" },
        { "contain", "dialog.preferences.background.scale.contain" },
        { "stretch", "dialog.preferences.background.scale.stretch" },
        { "center", "dialog.preferences.background.scale.center" },
        { "repeat", "dialog.preferences.background.scale.repeat" },
    });
}

QVariantList AppBackgroundModel::positionOptions() const
{
    // Here an unknown value would fall back to "center".
    return optionRows({
        { "center", "dialog.preferences.background.position.center" },
        { "left", "dialog.preferences.background.position.left" },
        { "right", "dialog.preferences.background.position.right" },
        { "top", "dialog.preferences.background.position.top" },
        { "bottom", "dialog.preferences.background.position.bottom" },
        { "left_top", "dialog.preferences.background.position.left_top" },
        { "right_top", "dialog.preferences.background.position.right_top" },
        { "left_bottom", "dialog.preferences.background.position.left_bottom" },
        { "right_bottom", "dialog.preferences.background.position.right_bottom" },
    });
}

void AppBackgroundModel::chooseImage()
{
    // Without a request service the picker cannot open, so the user gets a message instead of a
    // button that does nothing.
    if (m_requests == nullptr) {
        const LocalizedText error = LocalizedText::translated("dialog.preferences.background.file_picker_unavailable");
        refreshImageState(&error);
        return;
    }
    FileRequest request;
    request.title = LocalizedText::translated("dialog.preferences.background.choose");
    request.startPath = m_settings.imagePath;
    request.nameFilters = { LocalizedText::translated("dialog.preferences.background.image_filter") };
    // The answer may arrive after the model is gone; the QPointer is then null and the answer is
    // dropped.
    QPointer<AppBackgroundModel> self(this);
    m_requests->requestFile(request, [self](const QString& path) {
        // An empty answer must be filtered out here, because setImagePath would take it as a wish
        // to remove the picture.
        if (self && !path.isEmpty())
            self->setImagePath(path);
    });
}

} // namespace vorlane::ui
