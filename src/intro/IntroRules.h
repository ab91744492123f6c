#pragma once

#include <QColor>
#include <QObject>
#include <QRectF>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vorlane::video_export {

// The banner card's rules and template readers for QML (the singleton
// `IntroRules` of Vorlane.Intro). Every function is pure: a binding that
// passes the template and the frame re-evaluates when they change.
class IntroRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit IntroRules(QObject* parent = nullptr);

    // The built-in face of the card's "display" text (heavy) or of its "body"
    // (bold), drawn when no font file loads.
    Q_INVOKABLE QString builtInFontFamily(const QString& key) const;
    Q_INVOKABLE int builtInFontWeight(const QString& key) const;
    // The template the card draws (see effectiveBannerTemplate).
    Q_INVOKABLE QVariantMap cardTemplate(const QVariant& externalTemplate, bool fitToContent) const;
    // The track's text `name`: the override when it holds the name, else the template's "track".
    Q_INVOKABLE QVariant trackValue(
        const QVariant& overrides, const QVariantMap& bannerTemplate, const QString& name) const;
    // The text of a value on one line, cut to what a field can show; empty for a missing value.
    Q_INVOKABLE QString oneLine(const QVariant& value) const;

    Q_INVOKABLE double number(const QVariantMap& bannerTemplate, const QStringList& path, double fallback) const;
    Q_INVOKABLE QString text(const QVariantMap& bannerTemplate, const QStringList& path, const QString& fallback) const;
    Q_INVOKABLE QColor color(const QVariantMap& bannerTemplate, const QStringList& path, const QString& fallback) const;
    Q_INVOKABLE QRectF rect(const QVariantMap& bannerTemplate, const QString& name) const;
    Q_INVOKABLE QRectF rectOr(const QVariantMap& bannerTemplate, const QString& name, const QRectF& fallback) const;

    // The font's URL, empty when it names a local or resource file that does not exist.
    Q_INVOKABLE QUrl fontUrl(const QVariantMap& bannerTemplate, const QString& key) const;
    Q_INVOKABLE QUrl assetUrl(const QVariantMap& bannerTemplate, const QString& fileName) const;
    Q_INVOKABLE QUrl difficultyAssetUrl(
        const QVariantMap& bannerTemplate, const QString& mapName, const QString& difficulty) const;
    Q_INVOKABLE QUrl atlasUrl(const QVariantMap& bannerTemplate, const QString& difficulty) const;
    Q_INVOKABLE QColor levelStroke(const QVariantMap& bannerTemplate, const QString& difficulty) const;
    Q_INVOKABLE QColor levelShadow(const QVariantMap& bannerTemplate, const QString& difficulty) const;

    Q_INVOKABLE QString levelMode(const QString& trackMode, const QString& templateMode, const QString& level) const;
    // The atlas row: maps of "cell", "x", "y", "width", "height" (card units) and
    // "sourceX", "sourceY", "sourceWidth", "sourceHeight" (atlas pixels).
    Q_INVOKABLE QVariantList levelRow(const QString& level, const QRectF& pill) const;

    Q_INVOKABLE double stageOpacity(const QString& stage, int frame, int revealStartFrame) const;
    Q_INVOKABLE int stageEnd(const QString& stage) const;
    Q_INVOKABLE double popScale(
        int frame, int revealStartFrame, double start, double peak, int growFrames, int settleFrames) const;
    Q_INVOKABLE double marqueeOffset(int frame, int beginFrame, double pixelsPerFrame, double period) const;
    Q_INVOKABLE double snappedEdge(double edge, double origin, double scale, double devicePixelRatio) const;
};

} // namespace vorlane::video_export
