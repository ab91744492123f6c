#pragma once

#include "app/ui/pet/PetMesh.h"

#include <QList>
#include <QMatrix4x4>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuaternion>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

namespace vorlane::ui {

// A node of a pet model tree: a local transform (translate, rotation, Euler
// rotation, scale, in that order), a visibility flag that hides its subtree, an
// optional mesh and child nodes. Changes of the transform, visibility or mesh
// emit transformChanged; equal writes emit nothing. GUI thread only.
class PetModelNode : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQmlListProperty<QObject> nodes READ nodes)
    Q_PROPERTY(QVector3D position READ position WRITE setPosition NOTIFY transformChanged)
    Q_PROPERTY(QQuaternion rotation READ rotation WRITE setRotation NOTIFY transformChanged)
    Q_PROPERTY(QVector3D eulerRotation READ eulerRotation WRITE setEulerRotation NOTIFY transformChanged)
    Q_PROPERTY(QVector3D scale READ scale WRITE setScale NOTIFY transformChanged)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY transformChanged)
    Q_PROPERTY(vorlane::ui::PetMesh* geometry READ geometry WRITE setGeometry NOTIFY transformChanged)
    Q_CLASSINFO("DefaultProperty", "nodes")

public:
    explicit PetModelNode(QObject* parent = nullptr);

    // Children in declaration order; only PetModelNode children are drawn.
    QQmlListProperty<QObject> nodes();
    const QList<QObject*>& childObjects() const { return m_nodes; }
    void appendNode(QObject* node) { m_nodes.append(node); }

    QVector3D position() const { return m_position; }
    QQuaternion rotation() const { return m_rotation; }
    QVector3D eulerRotation() const { return m_eulerRotation; }
    QVector3D scale() const { return m_scale; }
    bool isVisible() const { return m_visible; }
    PetMesh* geometry() const { return m_geometry; }

    void setPosition(const QVector3D& position);
    void setRotation(const QQuaternion& rotation);
    void setEulerRotation(const QVector3D& degrees);
    void setScale(const QVector3D& scale);
    void setVisible(bool visible);
    void setGeometry(PetMesh* geometry);

    // T(position) · R(rotation) · R(Euler: y, then x, then z) · S(scale).
    QMatrix4x4 localMatrix() const;

signals:
    void transformChanged();

private:
    static void appendChild(QQmlListProperty<QObject>* list, QObject* node);
    static qsizetype childCount(QQmlListProperty<QObject>* list);
    static QObject* childAt(QQmlListProperty<QObject>* list, qsizetype index);
    static void clearChildren(QQmlListProperty<QObject>* list);
    static void replaceChild(QQmlListProperty<QObject>* list, qsizetype index, QObject* node);
    static void removeLastChild(QQmlListProperty<QObject>* list);

    QList<QObject*> m_nodes;
    QVector3D m_position;
    QQuaternion m_rotation;
    QVector3D m_eulerRotation;
    QVector3D m_scale{ 1.0f, 1.0f, 1.0f };
    bool m_visible = true;
    QPointer<PetMesh> m_geometry;
};

} // namespace vorlane::ui
