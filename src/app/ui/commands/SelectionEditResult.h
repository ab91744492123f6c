#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace vorlane::ui {

// An edit the editor item applies to its text. All positions are UTF-16
// offsets into the text that was passed in. The document model's selection
// edits set only applied, message, anchor, caret and the replacement members;
// the others keep these start values.
struct SelectionEditResult {
    bool applied = false;
    QString message; // why nothing was applied; empty otherwise
    bool consumed = false;
    qint32 anchor = 0;
    qint32 caret = 0;
    bool hasReplacement = false; // replace [replaceStart, replaceEnd) by replacement
    qint32 replaceStart = 0;
    qint32 replaceEnd = 0;
    QString replacement;
    qint32 followPosition = -1;
    bool openCompletion = false;
    QChar completionOpener;
    bool closingPresent = false;
    qint32 completionAnchor = -1;
    QStringList completionCandidates;
};

} // namespace vorlane::ui
