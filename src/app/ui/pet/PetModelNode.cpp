/*
 * Holds the local state of one model node and tells listeners when it changes. The setters store a
 * value and then emit the one shared signal, while the list callbacks edit m_nodes silently, so
 * adding or removing children announces nothing.
 */
#include "app/ui/pet/PetModelNode.h"

#include <QMatrix4x4>

namespace vorlane::ui {

PetModelNode::PetModelNode(QObject* parent)
    : QObject(parent)
{
}

QQmlListProperty<QObject> PetModelNode::nodes()
{
    // The address of m_nodes travels as the property's data pointer; each callback casts it back
    // to that exact list type, so the two must change together.
    return QQmlListProperty<QObject>(this, &m_nodes, &PetModelNode::appendChild, &PetModelNode::childCount,
        &PetModelNode::childAt, &PetModelNode::clearChildren, &PetModelNode::replaceChild,
        &PetModelNode::removeLastChild);
}

void PetModelNode::appendChild(QQmlListProperty<QObject>* list, QObject* node)
{
    // The list stores a plain pointer and takes no ownership, so a child has to outlive its entry.
    static_cast<QList<QObject*>*>(list->data)->append(node);
}

qsizetype PetModelNode::childCount(QQmlListProperty<QObject>* list)
{
    return static_cast<QList<QObject*>*>(list->data)->size();
}

QObject* PetModelNode::childAt(QQmlListProperty<QObject>* list, qsizetype index)
{
    return static_cast<QList<QObject*>*>(list->data)->at(index);
}

void PetModelNode::clearChildren(QQmlListProperty<QObject>* list)
{
    static_cast<QList<QObject*>*>(list->data)->clear();
}

void PetModelNode::replaceChild(QQmlListProperty<QObject>* list, qsizetype index, QObject* node)
{
    (*static_cast<QList<QObject*>*>(list->data))[index] = node;
}

void PetModelNode::removeLastChild(QQmlListProperty<QObject>* list)
{
    static_cast<QList<QObject*>*>(list->data)->removeLast();
}

void PetModelNode::setPosition(const QVector3D& position)
{
    if (m_position == position)
        return;
    m_position = position;
    emit transformChanged();
}

void PetModelNode::setRotation(const QQuaternion& rotation)
{
    if (m_rotation == rotation)
        return;
    m_rotation = rotation;
    emit transformChanged();
}

void PetModelNode::setEulerRotation(const QVector3D& degrees)
{
    if (m_eulerRotation == degrees)
        return;
    m_eulerRotation = degrees;
    emit transformChanged();
}

void PetModelNode::setScale(const QVector3D& scale)
{
    if (m_scale == scale)
        return;
    m_scale = scale;
    emit transformChanged();
}

void PetModelNode::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit transformChanged();
}

void PetModelNode::setGeometry(PetMesh* geometry)
{
    if (m_geometry == geometry)
        return;
    // Held through a QPointer, so a mesh destroyed elsewhere reads as null here, without a signal.
    m_geometry = geometry;
    emit transformChanged();
}

QMatrix4x4 PetModelNode::localMatrix() const
{
    // Each call multiplies on the right, so a vertex is scaled first and moved last: with position
    // (1, 0, 0), no rotation and scale 2, the point (1, 0, 0) lands at (3, 0, 0).
    QMatrix4x4 m;
    m.translate(m_position);
    m.rotate(m_rotation);
    m.rotate(QQuaternion::fromEulerAngles(m_eulerRotation));
    m.scale(m_scale);
    return m;
}

} // namespace vorlane::ui
