#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QString>

namespace vorlane::ui {

// A filled row with one line of centred text, drawn in a single geometry of
// vertex-coloured quads: the text is rasterised on the CPU and each
// run of equally covered device pixels becomes a quad whose colour is already
// blended over the fill. So the row draws with the same material as a plain
// rectangle and, over an opaque fill, in the opaque pass with it: a first frame
// made of such rows and rectangles compiles one shader program instead of one
// per text material. The text is laid out for the scale the row has when it is
// drawn; a change of an enclosing item's scale takes an update() to show.
class FlatTitleRow : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)

public:
    explicit FlatTitleRow(QQuickItem* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QFont font() const { return m_font; }
    void setFont(const QFont& font);

    // The text's coverage at `scale` device pixels per item unit, and where its
    // top-left pixel sits in the item, in device pixels; centred as a centred
    // Text item places it.
    struct Coverage {
        QImage channels; // Format_RGB32, the coverage of each colour channel
        QPoint origin;
    };
    static Coverage rasterise(const QString& text, const QFont& font, const QSizeF& size, qreal scale);

signals:
    void textChanged();
    void colorChanged();
    void textColorChanged();
    void fontChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void invalidateText();

    QString m_text;
    QColor m_color = Qt::transparent;
    QColor m_textColor = Qt::black;
    QFont m_font;
    Coverage m_coverage;
    qreal m_scale = 0;
    bool m_textDirty = true;
};

} // namespace vorlane::ui
