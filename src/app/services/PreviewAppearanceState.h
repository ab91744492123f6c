#pragma once

#include <QObject>
#include <QString>

namespace vorlane {

// How the preview stage looks: skin, judge effects, outlines and the intro
// sound. The runtime session reads and writes the last four value fields in
// place and emits nothing for them; the setters below announce their changes.
class PreviewAppearanceState : public QObject {
    Q_OBJECT

public:
    explicit PreviewAppearanceState(QObject* parent = nullptr);
    ~PreviewAppearanceState() override;

    // Stores the name unless it only differs in letter case; returns whether anything changed.
    bool setSkin(const QString& name);
    bool setJudgeEffectStyle(int style);
    bool setIntroSound(const QString& sound);

    QString skin = QStringLiteral("skinSD");
    bool dxSkin = false; // skin equals "skinDX" ignoring case
    qint32 judgeEffectStyle = 0; // 0 standard, 1 starry
    qint32 outlineVariant = 1; // 0 point, 1 line, 2 judge area, 3 labelled judge area
    bool slideEarlierOnTop = true; // draw order of overlapping slides
    qint32 tapJudgeTextDistance = 0; // 0 inner, 1 middle, 2 outer
    qint32 centerDisplay = 0;
    QString introSound;

signals:
    void changed();
    void skinChanged();
    void judgeEffectStyleChanged();
    void introSoundChanged();
};

} // namespace vorlane
