/*
 * Lets QML pages run against an in-memory cover session whose state a test can set from C++ and
 * whose calls it can read back. Pages write properties and call invokables, while the test uses
 * plain setters such as setBusy and setChartFrames; changed session state is announced through a
 * few shared signals, on which bindings read again. Each invokable logs itself through record()
 * before it acts, so a refused call still shows in calls(). The active layer is held as a key and
 * looked up in the model on each use. Exporting, browsing and saving open no file or dialog.
 */
#pragma once

#include "export/cover/CoverLayer.h"
#include "export/cover/CoverLayoutModel.h"

#include <QColor>
#include <QDir>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace vorlane::test {

using namespace Qt::StringLiterals;

// A stand-in cover session for the cover pages' tests: the property, signal
// and invokable names of the real session over a real layout model, with its
// rules for the values the pages write (clamps, the output file's trimming and
// refusals, preset names). Every invokable call is recorded as
// "name(arguments)"; the active-layer calls also change the layer, as the
// pages expect to see them come back. The page frame and the layer list read
// the difficulties, the composer inputs and the layer stacking calls, which
// act on the model as the session's do.
class FakeCoverSession : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* uiRequests READ uiRequests CONSTANT)
    Q_PROPERTY(int selectedDifficultyId MEMBER m_selectedDifficultyId NOTIFY selectedDifficultyIdChanged)
    Q_PROPERTY(QVariantList difficulties MEMBER m_difficulties NOTIFY difficultiesChanged)
    Q_PROPERTY(QObject* layoutModel READ layoutModel CONSTANT)
    Q_PROPERTY(QVariantMap templateMap MEMBER m_templateMap NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap trackOverrides MEMBER m_trackOverrides NOTIFY inputsChanged)
    Q_PROPERTY(QUrl jacketImage MEMBER m_jacketImage NOTIFY inputsChanged)
    Q_PROPERTY(QUrl backgroundImage MEMBER m_backgroundImage NOTIFY inputsChanged)
    Q_PROPERTY(QUrl chartFramePvSource MEMBER m_chartFramePvSource NOTIFY chartFrameAvailabilityChanged)
    Q_PROPERTY(double chartFrameDiskDiameter MEMBER m_chartFrameDiskDiameter NOTIFY chartFrameAvailabilityChanged)
    Q_PROPERTY(bool liveChartSceneBound READ liveChartSceneBound NOTIFY liveChartSceneBoundChanged)
    Q_PROPERTY(QObject* activeLayer READ activeLayer NOTIFY activeLayerChanged)
    Q_PROPERTY(QString activeLayerKey READ activeLayerKey NOTIFY activeLayerChanged)
    Q_PROPERTY(int backgroundMode READ backgroundMode WRITE setBackgroundMode NOTIFY inputsChanged)
    Q_PROPERTY(bool blurBackground MEMBER m_blurBackground WRITE setBlurBackground NOTIFY inputsChanged)
    Q_PROPERTY(double backgroundBrightness MEMBER m_backgroundBrightness WRITE setBackgroundBrightness NOTIFY
            inputsChanged)
    Q_PROPERTY(bool cardShadow MEMBER m_cardShadow WRITE setCardShadow NOTIFY inputsChanged)
    Q_PROPERTY(QString cardMode MEMBER m_cardMode WRITE setCardMode NOTIFY inputsChanged)
    Q_PROPERTY(bool levelTextRender MEMBER m_levelTextRender WRITE setLevelTextRender NOTIFY inputsChanged)
    Q_PROPERTY(QString longTextMode MEMBER m_longTextMode WRITE setLongTextMode NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList fontLibraryOptions MEMBER m_fontLibraryOptions NOTIFY fontLibraryChanged)
    Q_PROPERTY(QString cardFontDisplayPath MEMBER m_cardFontDisplayPath WRITE setCardFontDisplayPath NOTIFY
            inputsChanged)
    Q_PROPERTY(QString cardFontBodyPath MEMBER m_cardFontBodyPath WRITE setCardFontBodyPath NOTIFY inputsChanged)
    Q_PROPERTY(QVariantList resolutionOptions READ resolutionOptions CONSTANT)
    Q_PROPERTY(int resolutionIndex MEMBER m_resolutionIndex WRITE setResolutionIndex NOTIFY outputChanged)
    Q_PROPERTY(int outputWidth READ outputWidth NOTIFY outputChanged)
    Q_PROPERTY(int outputHeight READ outputHeight NOTIFY outputChanged)
    Q_PROPERTY(QString outputFile MEMBER m_outputFile WRITE setOutputFile NOTIFY outputChanged)
    Q_PROPERTY(QString outputFilePath READ outputFilePath NOTIFY outputChanged)
    Q_PROPERTY(bool chartFrameAvailable MEMBER m_chartFrameAvailable NOTIFY chartFrameAvailabilityChanged)
    Q_PROPERTY(double chartFrameDuration MEMBER m_chartFrameDuration NOTIFY chartFrameAvailabilityChanged)
    Q_PROPERTY(bool chartFramePvAvailable MEMBER m_chartFramePvAvailable NOTIFY chartFrameAvailabilityChanged)
    Q_PROPERTY(bool chartFramePlaying MEMBER m_chartFramePlaying NOTIFY chartFramePlayingChanged)
    Q_PROPERTY(double activeChartFrameSeconds MEMBER m_activeChartFrameSeconds NOTIFY activeChartFrameSecondsChanged)
    Q_PROPERTY(QVariantList builtinPresets MEMBER m_builtinPresets NOTIFY localeLabelsChanged)
    Q_PROPERTY(QVariantList presets MEMBER m_presets NOTIFY presetsChanged)
    Q_PROPERTY(QStringList recentLayoutFiles MEMBER m_recentLayoutFiles NOTIFY recentLayoutFilesChanged)
    Q_PROPERTY(bool busy MEMBER m_busy NOTIFY busyChanged)

public:
    // The lists are filled before anything can connect to the object, so no signal is needed here.
    // One preset requires a chart frame and the other does not, which gives a page both cases to
    // show.
    explicit FakeCoverSession(QObject* parent = nullptr)
        : QObject(parent)
    {
        m_builtinPresets = {
            QVariantMap { { QStringLiteral("id"), QStringLiteral("centered_card") },
                { QStringLiteral("label"), QStringLiteral("Centered card") },
                { QStringLiteral("requiresChartFrame"), false } },
            QVariantMap { { QStringLiteral("id"), QStringLiteral("card_chart_frame") },
                { QStringLiteral("label"), QStringLiteral("Card and chart frame") },
                { QStringLiteral("requiresChartFrame"), true } },
        };
        m_fontLibraryOptions = {
            font(QStringLiteral("Default"), QStringLiteral("DejaVu Sans"), QString()),
            font(QStringLiteral("Serif"), QStringLiteral("DejaVu Serif"), QStringLiteral("/fonts/serif.ttf")),
            font(QStringLiteral("Mono"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("/fonts/mono.ttf")),
        };
    }

    static QVariantMap font(const QString& label, const QString& family, const QString& path)
    {
        return { { QStringLiteral("label"), label }, { QStringLiteral("family"), family },
            { QStringLiteral("path"), path } };
    }

    // Pages read null from this property, so a binding or handler that uses it has to cope with
    // having no object.
    QObject* uiRequests() const { return nullptr; }
    // Stays false even after bindLiveChartScene, which only records its call.
    bool liveChartSceneBound() const { return false; }
    QObject* layoutModel() { return &m_model; }
    cover_export::CoverLayoutModel& model() { return m_model; }
    // Looked up by key on each read instead of keeping a pointer, so a layer that has left the
    // model is not reached through a stale address. The same layer is returned here as a plain
    // QObject for QML and by layer() with its own type for C++.
    QObject* activeLayer() const { return m_model.layerByKey(m_activeKey); }
    cover_export::CoverLayer* layer() const { return m_model.layerByKey(m_activeKey); }
    QString activeLayerKey() const { return m_activeKey; }
    int backgroundMode() const { return m_backgroundMode; }
    QVariantList resolutionOptions() const
    {
        return { size(720, 720), size(1080, 1080), size(1920, 1080), size(2560, 1440) };
    }
    int outputWidth() const
    {
        // A size given to setOutputSize wins over the list for good, since nothing clears the
        // override. Without it the index picks the row: index 2 gives 1920 here and 1080 in
        // outputHeight. The keys must match those written by size(), or toInt would answer 0.
        return m_outputOverride ? m_outputOverrideWidth
                                : resolutionOptions().at(m_resolutionIndex).toMap().value(QStringLiteral("width")).toInt();
    }
    int outputHeight() const
    {
        return m_outputOverride ? m_outputOverrideHeight
                                : resolutionOptions().at(m_resolutionIndex).toMap().value(QStringLiteral("height")).toInt();
    }
    QString outputFilePath() const
    {
        // A relative name is resolved against the chart folder and cleaned: card.jpg gives
        // /charts/song/card.jpg, and ../a.jpg gives /charts/a.jpg. An absolute path is returned as
        // it was stored.
        return QDir::isAbsolutePath(m_outputFile) ? m_outputFile : QDir::cleanPath(m_chartFolder + u'/' + m_outputFile);
    }

    // The session's setter rules the pages rely on.
    void setBackgroundMode(int mode) { change(m_backgroundMode, std::clamp(mode, 0, 2)); }
    void setBlurBackground(bool on) { change(m_blurBackground, on); }
    void setBackgroundBrightness(double value)
    {
        // An infinite or NaN value is dropped, not clamped. NaN would pass through std::clamp
        // unchanged and, as it never equals itself, change() would store it and signal on each
        // write.
        if (std::isfinite(value))
            change(m_backgroundBrightness, std::clamp(value, 0.0, 1.0));
    }
    void setCardShadow(bool on) { change(m_cardShadow, on); }
    void setCardMode(const QString& mode) { change(m_cardMode, mode); }
    void setLevelTextRender(bool on) { change(m_levelTextRender, on); }
    void setLongTextMode(const QString& mode)
    {
        // Two values can be stored: ellipsis is kept, and any other text, an empty one included,
        // becomes shrink. setCardMode has no such filter and stores what it is given.
        change(m_longTextMode, mode == QLatin1String("ellipsis") ? mode : QStringLiteral("shrink"));
    }
    void setCardFontDisplayPath(const QString& path) { change(m_cardFontDisplayPath, path); }
    void setCardFontBodyPath(const QString& path) { change(m_cardFontBodyPath, path); }
    void setResolutionIndex(int index)
    {
        // The index must stay inside the list because outputWidth and outputHeight use it with
        // at(), which does no bounds recovery. With four sizes, 9 becomes 3 and -1 becomes 0.
        const int clamped = std::clamp(index, 0, int(resolutionOptions().size()) - 1);
        // Compared after clamping, so writing 9 while the last size is selected sends no signal.
        // This does not go through change(), because that would emit inputsChanged and leave the
        // size bindings unrefreshed.
        if (clamped != m_resolutionIndex) {
            m_resolutionIndex = clamped;
            emit outputChanged();
        }
    }
    // Trimmed and cleaned; a blank name or one that names a folder is refused.
    void setOutputFile(const QString& name)
    {
        const QString trimmed = name.trimmed();
        // The test runs before cleanPath, which would strip the trailing slash and turn the folder
        // name covers/ into a file name. A refused name leaves the old one in place and sends no
        // signal.
        if (trimmed.isEmpty() || trimmed.endsWith(u'/') || trimmed.endsWith(u'\\'))
            return;
        const QString cleaned = QDir::cleanPath(trimmed);
        // Compared in cleaned form, so a name that differs only in spelling, such as sub//a.png
        // after sub/a.png, counts as no change.
        if (cleaned != m_outputFile) {
            m_outputFile = cleaned;
            emit outputChanged();
        }
    }

    // What the test sets, as the session would publish it.
    void selectLayer(const QString& key)
    {
        // The key is not checked against the model, and the signal goes out even when the key is
        // the same. With a key the model does not know, activeLayerKey shows that key while the
        // layer lookup finds nothing.
        m_activeKey = key;
        emit activeLayerChanged();
    }
    void setBusy(bool busy)
    {
        // Sets the flag that makes moveLayer refuse. The signal is sent on each call, also when
        // the value is unchanged.
        m_busy = busy;
        emit busyChanged();
    }
    void setChartFrames(bool available, double duration, bool pv)
    {
        // All three fields are written before the one signal they share, so a handler never sees
        // the new availability together with the old duration.
        m_chartFrameAvailable = available;
        m_chartFrameDuration = duration;
        m_chartFramePvAvailable = pv;
        emit chartFrameAvailabilityChanged();
    }
    // An output size outside the size list, for the canvas fit.
    void setOutputSize(int width, int height)
    {
        // The flag is kept apart from the two numbers, so even a size of 0 by 0 can be tried as an
        // override. The resolution index keeps its value and can still be changed, but no longer
        // decides the size.
        m_outputOverride = true;
        m_outputOverrideWidth = width;
        m_outputOverrideHeight = height;
        emit outputChanged();
    }
    void setDifficulties(const QVariantList& rows)
    {
        m_difficulties = rows;
        emit difficultiesChanged();
    }
    void setRecentLayoutFiles(const QStringList& files)
    {
        m_recentLayoutFiles = files;
        emit recentLayoutFilesChanged();
    }
    void setPresetNames(const QStringList& names)
    {
        // The rows are rebuilt from the names alone, so another key that a row held is lost.
        // savePreset, renamePreset and removePreset all store their result through here, which
        // gives one presetsChanged for each change.
        m_presets.clear();
        for (const QString& name : names)
            m_presets.append(QVariantMap { { QStringLiteral("name"), name } });
        emit presetsChanged();
    }
    QStringList presetNames() const
    {
        QStringList names;
        for (const QVariant& preset : m_presets)
            names << preset.toMap().value(QStringLiteral("name")).toString();
        return names;
    }
    // A file chosen in the browse dialog: a file of the chart folder is kept by its name.
    void answerOutputBrowse(const QString& path)
    {
        // The slash belongs to the prefix: without it /charts/song2/a.png would be taken for a
        // file of /charts/song. A file further down keeps its subfolder, so /charts/song/sub/a.png
        // becomes sub/a.png.
        const QString folder = m_chartFolder + u'/';
        // Written straight to the field, without the trimming and refusals of setOutputFile.
        m_outputFile = path.startsWith(folder) ? path.mid(folder.size()) : path;
        emit outputChanged();
    }

    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // The calls whose name is `name`, with their arguments.
    QStringList callsOf(const QString& name) const
    {
        QStringList found;
        for (const QString& call : m_calls) {
            // The bracket closes the name, so asking for selectLayer does not also return the
            // selectLayerKey calls.
            if (call.startsWith(name + u'('))
                found << call;
        }
        return found;
    }

    Q_INVOKABLE void selectLayerKey(const QString& key)
    {
        record(u"selectLayerKey"_s, { key });
        // Shares selectLayer with the test's own selection; only the call made through this
        // invokable is recorded.
        selectLayer(key);
    }
    Q_INVOKABLE void selectDifficulty(int difficultyId)
    {
        record(u"selectDifficulty"_s, { difficultyId });
        // The id is taken as given, without a look at the difficulty list, and is signalled even
        // when it was already selected.
        m_selectedDifficultyId = difficultyId;
        emit selectedDifficultyIdChanged();
    }
    // A new layer goes on top and becomes the active layer; the image layer's
    // picture is the one a pick would have answered.
    Q_INVOKABLE void addChartFrameLayer()
    {
        record(u"addChartFrameLayer"_s);
        // The new layer starts from the second last set by previewActiveLayerFrameSeconds, 12.5 at
        // first. The model adds the layer before added() selects it, so handlers of
        // activeLayerChanged can already find it.
        added(m_model.addChartFrameLayer(m_activeChartFrameSeconds));
    }
    Q_INVOKABLE void addImageLayer()
    {
        record(u"addImageLayer"_s);
        added(m_model.addImageLayer(u"/covers/picked.png"_s));
    }
    Q_INVOKABLE void addTextLayer()
    {
        record(u"addTextLayer"_s);
        added(m_model.addTextLayer(u"Text"_s));
    }
    // This call and the next three are only recorded: the model keeps its layers and their order,
    // and the active key stays. A test can check that they were asked for, but not their effect.
    Q_INVOKABLE void duplicateActiveLayer() { record(u"duplicateActiveLayer"_s); }
    Q_INVOKABLE void removeActiveLayer() { record(u"removeActiveLayer"_s); }
    Q_INVOKABLE void bringActiveLayerToFront() { record(u"bringActiveLayerToFront"_s); }
    Q_INVOKABLE void sendActiveLayerToBack() { record(u"sendActiveLayerToBack"_s); }
    Q_INVOKABLE void raiseActiveLayer()
    {
        record(u"raiseActiveLayer"_s);
        // The model works with an index, so the key is turned into one at the moment of the call.
        // Unlike moveLayer, raising and lowering do not look at the busy flag.
        m_model.raiseLayer(m_model.indexOfKey(m_activeKey));
    }
    Q_INVOKABLE void lowerActiveLayer()
    {
        record(u"lowerActiveLayer"_s);
        m_model.lowerLayer(m_model.indexOfKey(m_activeKey));
    }
    // Counted in the view order, refused while busy, as the session does.
    Q_INVOKABLE void moveLayer(const QString& key, int viewRow)
    {
        // Recorded ahead of the busy check, so a test can tell a refused move from one that was
        // never requested.
        record(u"moveLayer"_s, { key, viewRow });
        if (m_busy)
            return;
        // Both rows are counted in this order, so the row found for the key can be passed to
        // moveViewRow beside the requested one without conversion. The target row is passed on
        // unchecked.
        const QList<cover_export::CoverLayer*> view = m_model.viewOrderedLayers();
        for (int row = 0; row < view.size(); ++row) {
            if (view.at(row)->key() == key) {
                m_model.moveViewRow(row, viewRow);
                // The list was taken before the move and no longer matches the model, so the
                // search must end here. A key that is not found falls out of the loop and moves
                // nothing.
                return;
            }
        }
    }
    Q_INVOKABLE void setLayerVisible(const QString& key, bool visible)
    {
        record(u"setLayerVisible"_s, { key, visible });
        // Works on the layer named by the key, which need not be the active one, and leaves the
        // selection alone. A null lookup changes nothing.
        if (cover_export::CoverLayer* found = m_model.layerByKey(key))
            found->setVisible(visible);
    }
    Q_INVOKABLE void setLayerLocked(const QString& key, bool locked)
    {
        record(u"setLayerLocked"_s, { key, locked });
        if (cover_export::CoverLayer* found = m_model.layerByKey(key))
            found->setLocked(locked);
    }
    Q_INVOKABLE void commitActiveLayerGeometry() { record(u"commitActiveLayerGeometry"_s); }
    // The scene object is neither kept nor written into the record, so the entry reads
    // bindLiveChartScene() whichever scene was passed. unbindLiveChartScene does the same.
    Q_INVOKABLE void bindLiveChartScene(QObject*) { record(u"bindLiveChartScene"_s); }
    Q_INVOKABLE void unbindLiveChartScene(QObject*) { record(u"unbindLiveChartScene"_s); }
    Q_INVOKABLE void exportCover() { record(u"exportCover"_s); }
    Q_INVOKABLE void browseOutputFile() { record(u"browseOutputFile"_s); }
    Q_INVOKABLE void browseBackgroundImage() { record(u"browseBackgroundImage"_s); }
    Q_INVOKABLE void importCardDisplayFont() { record(u"importCardDisplayFont"_s); }
    Q_INVOKABLE void importCardBodyFont() { record(u"importCardBodyFont"_s); }
    Q_INVOKABLE void browseActiveLayerImage() { record(u"browseActiveLayerImage"_s); }
    Q_INVOKABLE void importActiveLayerFont() { record(u"importActiveLayerFont"_s); }
    Q_INVOKABLE void setActiveLayerVisible(bool visible)
    {
        record(u"setActiveLayerVisible"_s, { visible });
        // When the active key finds no layer the call stays in the record and changes nothing; the
        // other setters for the active layer follow the same rule.
        if (layer())
            layer()->setVisible(visible);
    }
    Q_INVOKABLE void setActiveLayerLocked(bool locked)
    {
        record(u"setActiveLayerLocked"_s, { locked });
        if (layer())
            layer()->setLocked(locked);
    }
    Q_INVOKABLE void setActiveLayerOpacity(double opacity)
    {
        record(u"setActiveLayerOpacity"_s, { opacity });
        // Passed on as it came. The session sets no range for opacity, size or rotation, so a
        // limit on them can only come from the layer itself.
        if (layer())
            layer()->setOpacity(opacity);
    }
    Q_INVOKABLE void setActiveLayerSizeFraction(double sizeFraction)
    {
        record(u"setActiveLayerSizeFraction"_s, { sizeFraction });
        if (layer())
            layer()->setSizeFraction(sizeFraction);
    }
    Q_INVOKABLE void setActiveLayerRotation(double degrees)
    {
        record(u"setActiveLayerRotation"_s, { degrees });
        if (layer())
            layer()->setRotation(degrees);
    }
    Q_INVOKABLE void setActiveLayerText(const QString& text)
    {
        record(u"setActiveLayerText"_s, { text });
        if (layer())
            layer()->setText(text);
    }
    Q_INVOKABLE void setActiveLayerFontPath(const QString& path)
    {
        record(u"setActiveLayerFontPath"_s, { path });
        if (layer())
            layer()->setFontPath(path);
    }
    // Kept only when it reads as a colour, as the session does.
    Q_INVOKABLE void setActiveLayerTextColor(const QString& color)
    {
        record(u"setActiveLayerTextColor"_s, { color });
        // An invalid name leaves the old colour in place, which lets a page send text that is
        // still being typed. A valid one is stored in the spelling given, so red stays red and is
        // not turned into a hex value.
        if (layer() && QColor::isValidColorName(color))
            layer()->setTextColor(color);
    }
    Q_INVOKABLE void setActiveLayerTextBold(bool bold)
    {
        record(u"setActiveLayerTextBold"_s, { bold });
        if (layer())
            layer()->setTextBold(bold);
    }
    Q_INVOKABLE void setActiveLayerTextEffect(const QString& property, const QVariant& value)
    {
        record(u"setActiveLayerTextEffect"_s, { property, value });
        // The effect is chosen by property name at run time. With a name the layer does not
        // declare, QObject would add a dynamic property instead of failing, and the result is not
        // checked here, so a misspelt name passes silently.
        if (layer())
            layer()->setProperty(property.toUtf8().constData(), value);
    }
    Q_INVOKABLE void previewActiveLayerFrameSeconds(double seconds)
    {
        record(u"previewActiveLayerFrameSeconds"_s, { seconds });
        // With the default duration of 120, a request for 150 stores 120 and one for -3 stores 0.
        // The duration must not be negative, because std::clamp needs its bounds in order.
        const double clamped = std::clamp(seconds, 0.0, m_chartFrameDuration);
        // A drag that goes on past either end keeps giving the same clamped value, so it signals
        // once and then stays quiet.
        if (clamped != m_activeChartFrameSeconds) {
            m_activeChartFrameSeconds = clamped;
            emit activeChartFrameSecondsChanged();
        }
    }
    Q_INVOKABLE void commitActiveLayerFrameSeconds() { record(u"commitActiveLayerFrameSeconds"_s); }
    Q_INVOKABLE void toggleActiveLayerPlayback()
    {
        record(u"toggleActiveLayerPlayback"_s);
        // Only the flag flips; no clock runs, so the current second stays where it is while
        // playing.
        m_chartFramePlaying = !m_chartFramePlaying;
        emit chartFramePlayingChanged();
    }
    Q_INVOKABLE void beginActiveLayerKeySeek(int direction) { record(u"beginActiveLayerKeySeek"_s, { direction }); }
    Q_INVOKABLE void endActiveLayerKeySeek() { record(u"endActiveLayerKeySeek"_s); }
    Q_INVOKABLE void cancelActiveLayerInput() { record(u"cancelActiveLayerInput"_s); }
    Q_INVOKABLE void setActiveLayerFrameBackgroundMode(const QString& mode)
    {
        record(u"setActiveLayerFrameBackgroundMode"_s, { mode });
        if (layer())
            layer()->setFrameBgMode(mode);
    }
    Q_INVOKABLE void setActiveLayerFrameBackgroundBrightness(double brightness)
    {
        record(u"setActiveLayerFrameBackgroundBrightness"_s, { brightness });
        if (layer())
            layer()->setFrameBgBrightness(brightness);
    }
    Q_INVOKABLE void setActiveLayerFrameBackgroundTransparency(double transparency)
    {
        record(u"setActiveLayerFrameBackgroundTransparency"_s, { transparency });
        if (layer())
            layer()->setFrameBgTransparency(transparency);
    }
    Q_INVOKABLE void resetLayout() { record(u"resetLayout"_s); }
    // Saving a layout puts its file first among the recent ones.
    Q_INVOKABLE void saveLayout()
    {
        record(u"saveLayout"_s);
        QStringList files = m_recentLayoutFiles;
        // The counter goes up before it is used, so the first save is saved-1. It is not reset by
        // clearRecentLayouts, so later saves get new names and the list needs no search for
        // duplicates.
        const QString saved = QStringLiteral("/home/user/layouts/saved-%1.vorcover").arg(++m_savedLayouts);
        files.prepend(saved);
        // Keeps the newest eight: after nine saves from an empty list it runs from saved-9 down to
        // saved-2.
        setRecentLayoutFiles(files.mid(0, 8));
    }
    Q_INVOKABLE void importLayout() { record(u"importLayout"_s); }
    // Recorded only; the opened file is not moved to the front of the recent list.
    Q_INVOKABLE void openRecentLayout(const QString& path) { record(u"openRecentLayout"_s, { path }); }
    Q_INVOKABLE void clearRecentLayouts()
    {
        record(u"clearRecentLayouts"_s);
        setRecentLayoutFiles({});
    }
    Q_INVOKABLE void applyBuiltinPreset(const QString& id) { record(u"applyBuiltinPreset"_s, { id }); }
    Q_INVOKABLE void applyPreset(const QString& name) { record(u"applyPreset"_s, { name }); }
    // Names are trimmed; an empty one, or a rename onto the same name, changes nothing.
    Q_INVOKABLE void savePreset(const QString& name)
    {
        record(u"savePreset"_s, { name });
        const QString trimmed = name.trimmed();
        if (trimmed.isEmpty())
            return;
        QStringList names = presetNames();
        // Removing the name before adding it in front keeps it unique: saving B into A, B, C gives
        // B, A, C. The comparison is case-sensitive, so b would be added as another preset.
        names.removeAll(trimmed);
        names.prepend(trimmed);
        setPresetNames(names);
    }
    Q_INVOKABLE void renamePreset(const QString& oldName, const QString& newName)
    {
        record(u"renamePreset"_s, { oldName, newName });
        const QString from = oldName.trimmed();
        const QString to = newName.trimmed();
        QStringList names = presetNames();
        // Must come before the removal below. If both names were equal, removing the new one would
        // also remove the old, and indexOf would then answer -1 as a subscript.
        if (to.isEmpty() || from == to || !names.contains(from))
            return;
        // A preset that already has the new name gives way, and the renamed one keeps its own
        // place: renaming A to C in A, B, C leaves C, B. The index is looked up after the removal
        // because rows may have shifted.
        names.removeAll(to);
        names[names.indexOf(from)] = to;
        setPresetNames(names);
    }
    Q_INVOKABLE void removePreset(const QString& name)
    {
        record(u"removePreset"_s, { name });
        QStringList names = presetNames();
        // The name is compared as given, without trimming. An unknown name removes nothing and
        // sends no signal.
        if (names.removeAll(name) > 0)
            setPresetNames(names);
    }

Q_SIGNALS:
    void localeLabelsChanged();
    void selectedDifficultyIdChanged();
    void difficultiesChanged();
    // No method emits this, since liveChartSceneBound has a fixed answer; the property needs it as
    // its NOTIFY signal.
    void liveChartSceneBoundChanged();
    void activeLayerChanged();
    // Shared by the background, card, text and font inputs, so a change to one makes bindings on
    // all of them read again.
    void inputsChanged();
    void fontLibraryChanged();
    // Covers the size and the file together, because both the resolution index and the file name
    // feed properties that have no setter of their own.
    void outputChanged();
    void chartFrameAvailabilityChanged();
    void chartFramePlayingChanged();
    void activeChartFrameSecondsChanged();
    void presetsChanged();
    void recentLayoutFilesChanged();
    void busyChanged();

private:
    static QVariantMap size(int width, int height)
    {
        // The text is for display and the two numbers are for reading back, so no one has to parse
        // the label.
        return { { QStringLiteral("label"), QStringLiteral("%1 × %2").arg(width).arg(height) },
            { QStringLiteral("width"), width }, { QStringLiteral("height"), height } };
    }
    void added(const cover_export::CoverLayer* layer)
    {
        // A null result from the model leaves the current selection and sends no signal. Inside
        // this body the parameter hides the method layer().
        if (layer)
            selectLayer(layer->key());
    }
    template <typename T>
    void change(T& field, const T& value)
    {
        // Writing the value already held ends here, so a page that writes back what it has just
        // read starts no new round of signals. Both arguments decide T and must therefore have the
        // same type.
        if (field == value)
            return;
        field = value;
        emit inputsChanged();
    }
    void record(const QString& name, const QVariantList& arguments = {})
    {
        QStringList shown;
        for (const QVariant& argument : arguments) {
            // The type is tested before the number case, since a bool also converts to a number
            // and would read as 1 or 0.
            if (argument.typeId() == QMetaType::Bool)
                shown << (argument.toBool() ? u"true"_s : u"false"_s);
            else if (argument.typeId() == QMetaType::QString)
                shown << u'"' + argument.toString() + u'"';
            else
                shown << QString::number(argument.toDouble(), 'g', 10);
        }
        m_calls << name + u'(' + shown.join(u", "_s) + u')';
    }

    cover_export::CoverLayoutModel m_model;
    // Starts at the card's key, so the active-layer calls are aimed at the card until another key
    // is selected.
    QString m_activeKey = cover_export::CoverLayoutModel::cardKey();
    // Has no slash at the end; outputFilePath and answerOutputBrowse add their own.
    QString m_chartFolder = QStringLiteral("/charts/song");
    QVariantList m_difficulties;
    int m_selectedDifficultyId = 0;
    bool m_outputOverride = false;
    int m_outputOverrideWidth = 0;
    int m_outputOverrideHeight = 0;
    QVariantMap m_templateMap;
    QVariantMap m_trackOverrides;
    QUrl m_jacketImage;
    QUrl m_backgroundImage;
    QUrl m_chartFramePvSource;
    double m_chartFrameDiskDiameter = 0.9;
    int m_backgroundMode = 0;
    bool m_blurBackground = true;
    double m_backgroundBrightness = 0.45;
    bool m_cardShadow = false;
    QString m_cardMode = QStringLiteral("auto");
    bool m_levelTextRender = false;
    QString m_longTextMode = QStringLiteral("shrink");
    QVariantList m_fontLibraryOptions;
    QString m_cardFontDisplayPath;
    QString m_cardFontBodyPath;
    // Row 1 of resolutionOptions, so the output starts at 1080 by 1080.
    int m_resolutionIndex = 1;
    QString m_outputFile = QStringLiteral("card.jpg");
    bool m_chartFrameAvailable = true;
    double m_chartFrameDuration = 120;
    bool m_chartFramePvAvailable = false;
    bool m_chartFramePlaying = false;
    double m_activeChartFrameSeconds = 12.5;
    QVariantList m_builtinPresets;
    QVariantList m_presets;
    QStringList m_recentLayoutFiles;
    bool m_busy = false;
    int m_savedLayouts = 0;
    // Grows in call order until clearCalls, so a test can check the sequence of calls as well as
    // their number.
    QStringList m_calls;
};

} // namespace vorlane::test
