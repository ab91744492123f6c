#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>

namespace vorlane::test {

// The object named `name` at or below `root`, looking through QObject
// children and through visual children alike (popups and delegates too).
inline QObject* findNamed(QObject* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    if (QObject* found = root->findChild<QObject*>(name))
        return found;
    if (auto* item = qobject_cast<QQuickItem*>(root)) {
        for (QQuickItem* child : item->childItems())
            if (QObject* found = findNamed(child, name))
                return found;
    }
    return nullptr;
}

inline QQuickItem* findItem(QObject* root, const QString& name)
{
    return qobject_cast<QQuickItem*>(findNamed(root, name));
}

} // namespace vorlane::test
