#pragma once

#include <QList>
#include <QObject>
#include <QVector2D>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

namespace vorlane::ui {

// The geometry of one model part: positions and texture coordinates per vertex
// and a triangle list over them. uv0's v counts from the texture's bottom edge.
// Writes of an equal list are ignored; nothing is signalled.
class PetMesh : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QVector3D> positions READ positions WRITE setPositions)
    Q_PROPERTY(QList<QVector2D> uv0s READ uv0s WRITE setUv0s)
    Q_PROPERTY(QList<int> indexes READ indexes WRITE setIndexes)

public:
    explicit PetMesh(QObject* parent = nullptr);

    const QList<QVector3D>& positions() const { return m_positions; }
    const QList<QVector2D>& uv0s() const { return m_uv0s; }
    const QList<int>& indexes() const { return m_indexes; }

    void setPositions(const QList<QVector3D>& positions);
    void setUv0s(const QList<QVector2D>& uv0s);
    void setIndexes(const QList<int>& indexes);

private:
    QList<QVector3D> m_positions;
    QList<QVector2D> m_uv0s;
    QList<int> m_indexes;
};

} // namespace vorlane::ui
