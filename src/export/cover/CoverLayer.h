#pragma once

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

namespace vorlane::cover_export {

class CoverLayoutModel;

// One layer of a cover: geometry normalised to the canvas (centre as fractions
// of its width and height, size as content height over canvas height), stacking
// and drawing settings, and the settings only some kinds use. Key, kind and label
// are given by the layout model that creates it. Every setter clamps or
// normalises first and emits its signal exactly when it stores a new value;
// non-finite numbers are ignored. GUI thread only.
class CoverLayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(double nx READ nx WRITE setNx NOTIFY nxChanged)
    Q_PROPERTY(double ny READ ny WRITE setNy NOTIFY nyChanged)
    Q_PROPERTY(double sizeFraction READ sizeFraction WRITE setSizeFraction NOTIFY sizeFractionChanged)
    Q_PROPERTY(double rotation READ rotation WRITE setRotation NOTIFY rotationChanged)
    Q_PROPERTY(int z READ z WRITE setZ NOTIFY zChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)
    Q_PROPERTY(bool locked READ locked WRITE setLocked NOTIFY lockedChanged)
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity NOTIFY opacityChanged)
    Q_PROPERTY(double frameSeconds READ frameSeconds WRITE setFrameSeconds NOTIFY frameSecondsChanged)
    Q_PROPERTY(bool frameBgEnabled READ frameBgEnabled WRITE setFrameBgEnabled NOTIFY frameBgEnabledChanged)
    Q_PROPERTY(QString frameBgMode READ frameBgMode WRITE setFrameBgMode NOTIFY frameBgModeChanged)
    Q_PROPERTY(
        double frameBgBrightness READ frameBgBrightness WRITE setFrameBgBrightness NOTIFY frameBgBrightnessChanged)
    Q_PROPERTY(double frameBgTransparency READ frameBgTransparency WRITE setFrameBgTransparency NOTIFY
            frameBgTransparencyChanged)
    Q_PROPERTY(QString frameStyle READ frameStyle WRITE setFrameStyle NOTIFY frameStyleChanged)
    Q_PROPERTY(int imageRevision READ imageRevision NOTIFY imageRevisionChanged)
    Q_PROPERTY(int pvFrameRevision READ pvFrameRevision NOTIFY pvFrameRevisionChanged)
    Q_PROPERTY(QString imagePath READ imagePath WRITE setImagePath NOTIFY imagePathChanged)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QString fontPath READ fontPath WRITE setFontPath NOTIFY fontPathChanged)
    Q_PROPERTY(QString textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(bool textStrokeEnabled READ textStrokeEnabled WRITE setTextStrokeEnabled NOTIFY textStrokeEnabledChanged)
    Q_PROPERTY(QString textStrokeColor READ textStrokeColor WRITE setTextStrokeColor NOTIFY textStrokeColorChanged)
    Q_PROPERTY(double textStrokeWidth READ textStrokeWidth WRITE setTextStrokeWidth NOTIFY textStrokeWidthChanged)
    Q_PROPERTY(bool textShadowEnabled READ textShadowEnabled WRITE setTextShadowEnabled NOTIFY textShadowEnabledChanged)
    Q_PROPERTY(QString textShadowColor READ textShadowColor WRITE setTextShadowColor NOTIFY textShadowColorChanged)
    Q_PROPERTY(
        double textShadowOpacity READ textShadowOpacity WRITE setTextShadowOpacity NOTIFY textShadowOpacityChanged)
    Q_PROPERTY(double textShadowBlur READ textShadowBlur WRITE setTextShadowBlur NOTIFY textShadowBlurChanged)
    Q_PROPERTY(
        double textShadowOffsetX READ textShadowOffsetX WRITE setTextShadowOffsetX NOTIFY textShadowOffsetXChanged)
    Q_PROPERTY(
        double textShadowOffsetY READ textShadowOffsetY WRITE setTextShadowOffsetY NOTIFY textShadowOffsetYChanged)
    Q_PROPERTY(bool textBold READ textBold WRITE setTextBold NOTIFY textBoldChanged)
    Q_PROPERTY(double contentAspect READ contentAspect WRITE setContentAspect NOTIFY contentAspectChanged)
    // Local-file URLs of imagePath and fontPath when they name a regular file,
    // empty otherwise, so that a FIFO or a device never reaches an Image or a
    // FontLoader. Looked at again whenever the path is set.
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY imageSourceChanged)
    Q_PROPERTY(QUrl fontSource READ fontSource NOTIFY fontSourceChanged)

public:
    explicit CoverLayer(QObject* parent = nullptr);

    QString key() const { return m_key; }
    QString kind() const { return m_kind; }
    QString label() const { return m_label; }
    double nx() const { return m_nx; }
    double ny() const { return m_ny; }
    double sizeFraction() const { return m_sizeFraction; }
    double rotation() const { return m_rotation; }
    int z() const { return m_z; }
    bool visible() const { return m_visible; }
    bool locked() const { return m_locked; }
    double opacity() const { return m_opacity; }
    double frameSeconds() const { return m_frameSeconds; }
    bool frameBgEnabled() const { return m_frameBgEnabled; }
    QString frameBgMode() const { return m_frameBgMode; }
    double frameBgBrightness() const { return m_frameBgBrightness; }
    double frameBgTransparency() const { return m_frameBgTransparency; }
    QString frameStyle() const { return m_frameStyle; }
    int imageRevision() const { return m_imageRevision; }
    int pvFrameRevision() const { return m_pvFrameRevision; }
    QString imagePath() const { return m_imagePath; }
    QString text() const { return m_text; }
    QString fontPath() const { return m_fontPath; }
    QString textColor() const { return m_textColor; }
    bool textStrokeEnabled() const { return m_textStrokeEnabled; }
    QString textStrokeColor() const { return m_textStrokeColor; }
    double textStrokeWidth() const { return m_textStrokeWidth; }
    bool textShadowEnabled() const { return m_textShadowEnabled; }
    QString textShadowColor() const { return m_textShadowColor; }
    double textShadowOpacity() const { return m_textShadowOpacity; }
    double textShadowBlur() const { return m_textShadowBlur; }
    double textShadowOffsetX() const { return m_textShadowOffsetX; }
    double textShadowOffsetY() const { return m_textShadowOffsetY; }
    bool textBold() const { return m_textBold; }
    double contentAspect() const { return m_contentAspect; }
    QUrl imageSource() const { return m_imageSource; }
    QUrl fontSource() const { return m_fontSource; }

    // The rendered still of a chart frame and the background-video frame shown
    // in its disk; never saved. Null with revision -1 until the model sets them.
    const QImage& image() const { return m_image; }
    const QImage& pvFrame() const { return m_pvFrame; }

    void setNx(double value);
    void setNy(double value);
    void setSizeFraction(double value);
    // Wrapped into (-180, 180]; stored only when it moves by 1e-6 or more.
    void setRotation(double degrees);
    void setZ(int value);
    void setVisible(bool value);
    void setLocked(bool value);
    void setOpacity(double value);
    void setFrameSeconds(double seconds);
    // On also selects the "image" mode; off selects "transparent" and a fully
    // transparent disk.
    void setFrameBgEnabled(bool enabled);
    // Normalised to "transparent", "image", "pv" or "pvFit"; a new mode also sets
    // frameBgEnabled to mode != "transparent".
    void setFrameBgMode(const QString& mode);
    void setFrameBgBrightness(double value);
    void setFrameBgTransparency(double value);
    void setFrameStyle(const QString& style);
    // Stores the path when new and, new or not, takes contentAspect from the
    // pixel size of the regular file it names (size query, no decode).
    void setImagePath(const QString& path);
    void setText(const QString& text);
    void setFontPath(const QString& path);
    void setTextColor(const QString& color);
    void setTextStrokeEnabled(bool enabled);
    // Colours QColor does not accept are ignored.
    void setTextStrokeColor(const QString& color);
    void setTextStrokeWidth(double width);
    void setTextShadowEnabled(bool enabled);
    void setTextShadowColor(const QString& color);
    void setTextShadowOpacity(double value);
    void setTextShadowBlur(double value);
    void setTextShadowOffsetX(double value);
    void setTextShadowOffsetY(double value);
    void setTextBold(bool bold);
    void setContentAspect(double aspect);

    // The element of a layout's "layers" array: the common keys, plus the image
    // or text keys for those kinds; the images are not written.
    QJsonObject toJson() const;
    // Applies an element through the setters in a fixed order (see the .cpp);
    // absent or mistyped keys fall back to the current value or a fixed default.
    void applyJson(const QJsonObject& object);

    // The frame background mode a given mode string is stored as.
    static QString normalizedFrameBgMode(const QString& mode);

Q_SIGNALS:
    void nxChanged();
    void nyChanged();
    void sizeFractionChanged();
    void rotationChanged();
    void zChanged();
    void visibleChanged();
    void lockedChanged();
    void opacityChanged();
    void frameSecondsChanged();
    void frameBgEnabledChanged();
    void frameBgModeChanged();
    void frameBgBrightnessChanged();
    void frameBgTransparencyChanged();
    void frameStyleChanged();
    void imageRevisionChanged();
    void pvFrameRevisionChanged();
    void imagePathChanged();
    void textChanged();
    void fontPathChanged();
    void textColorChanged();
    void textStrokeEnabledChanged();
    void textStrokeColorChanged();
    void textStrokeWidthChanged();
    void textShadowEnabledChanged();
    void textShadowColorChanged();
    void textShadowOpacityChanged();
    void textShadowBlurChanged();
    void textShadowOffsetXChanged();
    void textShadowOffsetYChanged();
    void textBoldChanged();
    void contentAspectChanged();
    void imageSourceChanged();
    void fontSourceChanged();

private:
    // The model names the layer, writes defaults and copies without signals.
    friend class CoverLayoutModel;

    void storeFrameBgMode(const QString& normalized);
    void refreshImageSource();
    void refreshFontSource();

    QString m_key;
    QString m_kind;
    QString m_label;
    double m_nx = 0.5;
    double m_ny = 0.5;
    double m_sizeFraction = 0.85;
    double m_rotation = 0.0;
    int m_z = 0;
    bool m_visible = true;
    bool m_locked = false;
    double m_opacity = 1.0;
    double m_frameSeconds = 0.0;
    bool m_frameBgEnabled = true;
    QString m_frameBgMode;
    double m_frameBgBrightness = 0.8;
    double m_frameBgTransparency = 0.5;
    QString m_frameStyle;
    int m_imageRevision = -1;
    int m_pvFrameRevision = -1;
    QString m_imagePath;
    QString m_text;
    QString m_fontPath;
    QString m_textColor;
    bool m_textStrokeEnabled = false;
    QString m_textStrokeColor;
    double m_textStrokeWidth = 2.0;
    bool m_textShadowEnabled = false;
    QString m_textShadowColor;
    double m_textShadowOpacity = 0.65;
    double m_textShadowBlur = 8.0;
    double m_textShadowOffsetX = 3.0;
    double m_textShadowOffsetY = 3.0;
    bool m_textBold = false;
    double m_contentAspect = 1.0;
    QUrl m_imageSource;
    QUrl m_fontSource;
    QImage m_image;
    QImage m_pvFrame;
};

} // namespace vorlane::cover_export
