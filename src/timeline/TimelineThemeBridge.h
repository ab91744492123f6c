/*
 * Exposes a theme's colours as Qt properties backed by a single indexed array. Each getter reads a
 * fixed slot, and its setter passes the same slot number to setColor, which compares, stores,
 * publishes and signals. The slot number is therefore the link between a property, its place in
 * the published palette and its change signal. Setting several properties in a row publishes once
 * per changed colour, not once at the end.
 */
#pragma once

#include "timeline/TimelinePalette.h"

#include <QColor>
#include <QObject>

namespace vorlane::ui {

// Hands the theme's timeline colours to the native timeline: every change
// publishes all fourteen colours process-wide, then notifies.
class TimelineThemeBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor windowColor READ windowColor WRITE setWindowColor NOTIFY windowColorChanged)
    Q_PROPERTY(QColor headerColor READ headerColor WRITE setHeaderColor NOTIFY headerColorChanged)
    Q_PROPERTY(QColor sidebarColor READ sidebarColor WRITE setSidebarColor NOTIFY sidebarColorChanged)
    Q_PROPERTY(QColor baseColor READ baseColor WRITE setBaseColor NOTIFY baseColorChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY borderColorChanged)
    Q_PROPERTY(QColor axisColor READ axisColor WRITE setAxisColor NOTIFY axisColorChanged)
    Q_PROPERTY(QColor gridMajorColor READ gridMajorColor WRITE setGridMajorColor NOTIFY gridMajorColorChanged)
    Q_PROPERTY(QColor gridSubdivisionColor READ gridSubdivisionColor WRITE setGridSubdivisionColor NOTIFY gridSubdivisionColorChanged)
    Q_PROPERTY(QColor gridMinorColor READ gridMinorColor WRITE setGridMinorColor NOTIFY gridMinorColorChanged)
    Q_PROPERTY(QColor laneEvenColor READ laneEvenColor WRITE setLaneEvenColor NOTIFY laneEvenColorChanged)
    Q_PROPERTY(QColor laneOddColor READ laneOddColor WRITE setLaneOddColor NOTIFY laneOddColorChanged)
    Q_PROPERTY(QColor labelColor READ labelColor WRITE setLabelColor NOTIFY labelColorChanged)
    Q_PROPERTY(QColor textSecondaryColor READ textSecondaryColor WRITE setTextSecondaryColor NOTIFY textSecondaryColorChanged)
    Q_PROPERTY(QColor waveStrokeColor READ waveStrokeColor WRITE setWaveStrokeColor NOTIFY waveStrokeColorChanged)

public:
    // Publishes nothing by itself; the first publication comes from the first setter that changes
    // a slot. A non-null parent deletes this object under the usual QObject ownership.
    explicit TimelineThemeBridge(QObject* parent = nullptr);

    // Getter and setter must name the same slot. Moving a colour to another index means changing
    // both here, the matching case in setColor and whatever reads the published array by position.
    QColor windowColor() const { return m_colors[0]; }
    void setWindowColor(const QColor& color) { setColor(0, color); }
    QColor headerColor() const { return m_colors[1]; }
    void setHeaderColor(const QColor& color) { setColor(1, color); }
    QColor sidebarColor() const { return m_colors[2]; }
    void setSidebarColor(const QColor& color) { setColor(2, color); }
    QColor baseColor() const { return m_colors[3]; }
    void setBaseColor(const QColor& color) { setColor(3, color); }
    QColor borderColor() const { return m_colors[4]; }
    void setBorderColor(const QColor& color) { setColor(4, color); }
    QColor axisColor() const { return m_colors[5]; }
    void setAxisColor(const QColor& color) { setColor(5, color); }
    QColor gridMajorColor() const { return m_colors[6]; }
    void setGridMajorColor(const QColor& color) { setColor(6, color); }
    QColor gridSubdivisionColor() const { return m_colors[7]; }
    void setGridSubdivisionColor(const QColor& color) { setColor(7, color); }
    QColor gridMinorColor() const { return m_colors[8]; }
    void setGridMinorColor(const QColor& color) { setColor(8, color); }
    QColor laneEvenColor() const { return m_colors[9]; }
    void setLaneEvenColor(const QColor& color) { setColor(9, color); }
    QColor laneOddColor() const { return m_colors[10]; }
    void setLaneOddColor(const QColor& color) { setColor(10, color); }
    QColor labelColor() const { return m_colors[11]; }
    void setLabelColor(const QColor& color) { setColor(11, color); }
    QColor textSecondaryColor() const { return m_colors[12]; }
    void setTextSecondaryColor(const QColor& color) { setColor(12, color); }
    QColor waveStrokeColor() const { return m_colors[13]; }
    void setWaveStrokeColor(const QColor& color) { setColor(13, color); }

signals:
    // Emitted after the new value is stored and published, so a handler that calls the getter sees
    // the new colour. They carry no argument, and setting an equal colour emits nothing.
    void windowColorChanged();
    void headerColorChanged();
    void sidebarColorChanged();
    void baseColorChanged();
    void borderColorChanged();
    void axisColorChanged();
    void gridMajorColorChanged();
    void gridSubdivisionColorChanged();
    void gridMinorColorChanged();
    void laneEvenColorChanged();
    void laneOddColorChanged();
    void labelColorChanged();
    void textSecondaryColorChanged();
    void waveStrokeColorChanged();

private:
    // The index goes straight into the array without a range check, so callers must pass 0 to 13,
    // as the setters above do with their constants.
    void setColor(int index, const QColor& color);

    // Value-initialised, and published whole on every change: while a theme is being applied
    // property by property, slots not set yet go out with their initial value.
    timeline::TimelineThemeColors m_colors {};
};

} // namespace vorlane::ui
