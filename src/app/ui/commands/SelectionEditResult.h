#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace vorlane::ui {

// The document model's answer to the editor for an edit of a selection. The
// members the model does not set keep these start values.
struct SelectionEditResult {
    bool handled = false;
    QString message;
    bool flagA = false;
    qint32 anchor = 0;
    qint32 position = 0;
    bool changed = false;
    qint32 rangeStart = 0;
    qint32 rangeEnd = 0;
    QString replacement;
    qint32 indexA = -1;
    bool flagB = false;
    QChar character;
    bool flagC = false;
    qint32 indexB = -1;
    QStringList notes;
};

} // namespace vorlane::ui
