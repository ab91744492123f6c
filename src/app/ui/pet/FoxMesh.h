#pragma once

#include "app/ui/pet/PetMesh.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vorlane::ui {

// One of the fox's eight meshes, built from its boxes when `part` is set:
// "body", "head", "head_sleeping", "leg0" … "leg3" or "tail". Any other name
// leaves the mesh empty.
class FoxMesh : public PetMesh {
    Q_OBJECT
    Q_PROPERTY(QString part READ part WRITE setPart)

public:
    explicit FoxMesh(QObject* parent = nullptr);

    QString part() const { return m_part; }
    void setPart(const QString& part);

private:
    QString m_part;
};

} // namespace vorlane::ui
