#pragma once

#include "QmlHarness.h"

#include "app/services/sync/EditorSyncController.h"
#include "app/ui/editor/EditorController.h"
#include "app/ui/editor/bridge/ScintillaEditorBridge.h"
#include "ui/document/DocumentModelHarness.h"

#include <QQmlContext>
#include <QTest>

namespace vorlane::test {

// Two difficulties: Expert (4) with its designer and Master (5).
inline const QString editorPaneChart
    = QStringLiteral("&title=Song\n&artist=Band\n&first=0.5\n&des=Me\n&lv_4=10\n&des_4=Ann\n"
                     "&inote_4=(120){4}1,2,3,4,\nE\n&lv_5=12\n&inote_5=(150){8}5,6,\nE\n");

// The texts of a menu's entries, "-" for a separator; with `markDisabled`,
// " (off)" after the text of a disabled entry.
inline QStringList menuEntries(QObject* menu, bool markDisabled = false)
{
    QStringList texts;
    const int count = menu->property("count").toInt();
    for (int i = 0; i < count; ++i) {
        QQuickItem* item = nullptr;
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
        if (!item)
            continue;
        const QString text = item->property("text").toString();
        if (text.isEmpty())
            texts.append(QStringLiteral("-"));
        else
            texts.append(markDisabled && !item->isEnabled() ? text + QStringLiteral(" (off)") : text);
    }
    return texts;
}

// The editor pane over the real document model, editor controller and sync
// controller; the view state and the preferences are what the test passes.
class EditorPaneFixture : public QmlTest {
protected:
    void SetUp() override
    {
        qml.engine().rootContext()->setContextProperty(QStringLiteral("testDocument"), document.model.get());
        qml.engine().rootContext()->setContextProperty(QStringLiteral("testController"), &controller);
        qml.engine().rootContext()->setContextProperty(QStringLiteral("testSync"), &sync);
    }

    QQuickItem* createPane(const QByteArray& viewState = "null", const QByteArray& preferences = "null",
        const QByteArray& size = "width: 900; height: 600")
    {
        QQuickItem* pane = qml.create("EditorPane { " + size + "\n  viewState: " + viewState
            + "\n  documentSession: testDocument; commands: null\n"
              "  editorController: testController; editorSync: testSync\n"
              "  analysisSession: null; preferences: "
            + preferences
            + "; latency: null\n"
              "  previewSession: null; pages: null; net: null; netUpload: null }");
        qml.settle();
        return pane;
    }

    bool open(int difficulty)
    {
        const QString path = document.writeChart(QStringLiteral("p/maidata.txt"), editorPaneChart);
        if (!document.model->openFile(QUrl::fromLocalFile(path)))
            return false;
        document.model->selectDifficulty(difficulty);
        qml.settle();
        return document.model->currentDifficultyId() == difficulty;
    }

    ui::ScintillaEditorBridge* sourceArea(QQuickItem* pane)
    {
        return qobject_cast<ui::ScintillaEditorBridge*>(childItem(pane, "sourceArea"));
    }

    // The findings of the current revision are out.
    bool validationSettled()
    {
        const bool settled = QTest::qWaitFor(
            [&] {
                return !document.model->validationPending()
                    && document.model->validationRevision() == document.model->documentRevision();
            },
            5000);
        qml.settle(20);
        return settled;
    }

    // An analysis model that records the rows completed and cancelled, as
    // [line, column, endColumn] each.
    QObject* recordingAnalysis()
    {
        return qml.createObject("QtObject { property var completed: []; property var cancelled: []\n"
                                "  function completeRowActivation(d, r, l, c, e, s) {\n"
                                "    completed = completed.concat([[l, c, e]]); return true }\n"
                                "  function cancelRowActivation(d, r, l, c, e, s) {\n"
                                "    cancelled = cancelled.concat([[l, c, e]]) } }");
    }

    DocumentModelHarness document { false };
    ui::EditorController controller;
    EditorSyncController sync;
};

} // namespace vorlane::test
