/*
 * Wires a document model to a real workspace, file service and request service over a temporary
 * folder, so a test can drive it without a window. A call on the model may raise a request; the
 * constructor's lambdas file it in the matching list, and the test answers it through `requests`
 * with the recorded id. Work the model leaves for the event loop runs when the test calls `turn`.
 * Members build on those declared above them, and the constructor creates the model last, from
 * pointers to the others.
 */
#pragma once

#include "app/services/ShellNotifications.h"
#include "app/services/analysis/AnalysisService.h"
#include "app/services/requests/UiRequestService.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "app/services/workspace/ChartWorkspaceFileService.h"
#include "app/ui/document/DocumentModel.h"
#include "support/TestSupport.h"
#include "support/QStringPrinting.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

namespace vorlane::test {

// The model with real workspace, file service, analysis and request service,
// answered the way the shell would: notices, choices and file requests are
// recorded and answered by the test.
struct DocumentModelHarness {
    // Without analysis the model publishes only its own changes, in their order.
    // `ops` stand in for the file system's where a test makes them fail.
    explicit DocumentModelHarness(bool withAnalysis = true, const ChartFileOps& ops = ChartFileOps::system())
        : fileOps(ops)
        , analysis(workspace, SimaiValidationLocale::English, muri::MuriAnalysisOptions {}, nullptr, 1.0)
    {
        QObject::connect(&requests, &UiRequestService::noticeRequested,
            [this](const QString& id, const QVariantMap& notice) {
                // A notice without this key reads as false and counts as a plain one.
                // Confirmations stay out of `notices`, so a test that expects no notices is not
                // disturbed by them.
                if (notice.value(QStringLiteral("confirmation")).toBool())
                    confirmations.append({ id, notice.value(QStringLiteral("text")).toString(), {}, {} });
                else {
                    notices.append(notice.value(QStringLiteral("text")).toString());
                    noticeDetails.append(notice.value(QStringLiteral("details")).toString());
                }
            });
        QObject::connect(
            &requests, &UiRequestService::choiceRequested, [this](const QString& id, const QVariantMap& choice) {
                QStringList offered;
                // Keeps just the ids, in the order offered, because an id is what
                // `submitChoiceResult` takes as the answer.
                for (const QVariant& entry : choice.value(QStringLiteral("choices")).toList())
                    offered.append(entry.toMap().value(QStringLiteral("id")).toString());
                choices.append({ id, choice.value(QStringLiteral("text")).toString(), offered,
                    choice.value(QStringLiteral("title")).toString() });
            });
        QObject::connect(
            &requests, &UiRequestService::fileRequested, [this](const QString& id, const QVariantMap& request) {
                fileRequests.append({ id, request.value(QStringLiteral("startPath")).toString(), {}, {} });
            });
        model = std::make_unique<ui::DocumentModel>(
            &shell, &workspace, &files, withAnalysis ? &analysis : nullptr, &requests, &bridgeSlot, &previewSlot);
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QString writeChart(const QString& name, const QString& text)
    {
        const QString file = path(name);
        // Creates the parent folders first, so a name such as `song/maidata.txt` works in the
        // fresh temporary folder.
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeFileBytes(file, text.toUtf8());
        return file;
    }

    QString fileText(const QString& name) const { return QString::fromUtf8(readFileBytes(path(name))); }

    static void turn()
    {
        // Delivers what is already posted, then handles pending events without waiting for new
        // ones. Analysis results need a timed wait instead.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    struct Request {
        QString id;
        QString text;
        QStringList choiceIds; // a choice's offered answers, in order
        QString title;
    };

    QTemporaryDir dir;
    ChartWorkspace workspace;
    ChartFileOps fileOps;
    // Must stay below `workspace` and `fileOps`: members are initialised in declaration order, and
    // this one is built from both.
    ChartWorkspaceFileService files {workspace, fileOps};
    AnalysisService analysis;
    UiRequestService requests;
    ShellNotifications shell;
    DocumentBridge* bridgeSlot = nullptr;
    PreviewSurface* previewSlot = nullptr;
    // Must stay below the services and slots it points to: members are destroyed in reverse order,
    // so the model goes before them.
    std::unique_ptr<ui::DocumentModel> model;
    QStringList notices;
    QStringList noticeDetails; // one per notice
    QList<Request> confirmations;
    QList<Request> choices;
    QList<Request> fileRequests;
};

} // namespace vorlane::test
