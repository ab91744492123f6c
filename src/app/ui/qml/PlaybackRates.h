#pragma once

#include "common/SharedConstants.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace vorlane::ui {

// The preview's ladder of playback rates, the one list the rate steps move
// through, for the rate menu and the transport's rate button.
class PlaybackRates : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList steps READ steps CONSTANT FINAL)
public:
    using QObject::QObject;

    QVariantList steps() const
    {
        QVariantList list;
        list.reserve(shared::playbackRateSteps.size());
        for (double rate : shared::playbackRateSteps)
            list.append(rate);
        return list;
    }
};

} // namespace vorlane::ui
