/*
 * Puts the Scintilla-based editor into a real window, joined to a real document model, editor
 * controller and sync controller, for the bridge tests to share. A test builds the fixture, opens
 * a chart text with open, sends input through key and type, and calls frame when it needs layout
 * and drawing done. Positions in the helpers are UTF-16 offsets, which are converted to
 * Scintilla's byte positions.
 */
#pragma once

#include "app/services/sync/EditorSyncController.h"
#include "app/ui/editor/EditorController.h"
#include "app/ui/editor/bridge/ScintillaEditorBridge.h"
#include "ui/document/DocumentModelHarness.h"

#include <Scintilla.h>

#include <QKeyEvent>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// Two difficulties: 4 holds "(120){4}1,2,3,4,\nE", 5 holds "(150){8}5,6,\n7,8,\nE".
inline QString twoDifficultiesChart()
{
    return QStringLiteral("&title=Song\n&artist=Band\n&des=Me\n&lv_4=10\n&inote_4=(120){4}1,2,3,4,\nE\n"
                          "&lv_5=12\n&inote_5=(150){8}5,6,\n7,8,\nE\n");
}

namespace vorlane::test {

// The chart editor in a real window (offscreen) over the real document model,
// editor controller and sync controller.
struct BridgeFixture {
    explicit BridgeFixture(bool withAnalysis = false)
        : harness(withAnalysis)
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(640, 480);
        bridge = new ui::ScintillaEditorBridge(window->contentItem());
        // Outside QML nobody calls the parser hooks, so the fixture does. The properties are set
        // between classBegin and componentComplete, as the QML engine would do it.
        static_cast<QQmlParserStatus*>(bridge)->classBegin();
        bridge->setSize(QSizeF(600, 440));
        bridge->setEditorColors({ { QStringLiteral("text"), QColor(Qt::white) },
            { QStringLiteral("background"), QColor(20, 20, 20) }, { QStringLiteral("keyword"), QColor(255, 128, 0) },
            { QStringLiteral("duration"), QColor(0, 200, 255) }, { QStringLiteral("comment"), QColor(120, 120, 120) },
            { QStringLiteral("note"), QColor(255, 255, 0) }, { QStringLiteral("currentLine"), QColor(60, 60, 60, 128) },
            { QStringLiteral("error"), QColor(Qt::red) }, { QStringLiteral("warning"), QColor(Qt::yellow) } });
        bridge->setController(&controller);
        bridge->setSyncController(&sync);
        bridge->setDocumentSession(harness.model.get());
        bridge->setNavigationVisible(true);
        static_cast<QQmlParserStatus*>(bridge)->componentComplete();
        window->show();
        window->requestActivate();
        bridge->forceActiveFocus();
    }

    ~BridgeFixture()
    {
        // The editor goes first, while the window and the controllers and model it points to still
        // exist.
        delete bridge;
        window.reset();
    }

    bool open(const QString& text, int difficulty)
    {
        // Writes to the same path on each call, so a second open in one test reopens the chart.
        // The result is true only if the wanted difficulty is really the current one.
        if (!harness.model->openFile(QUrl::fromLocalFile(harness.writeChart(QStringLiteral("c/maidata.txt"), text))))
            return false;
        harness.model->selectDifficulty(difficulty);
        return harness.model->currentDifficultyId() == difficulty;
    }

    qintptr sci(unsigned int message, quintptr w = 0, qintptr l = 0) const { return bridge->send(message, w, l); }

    void key(Qt::Key key, const QString& text = QString(), Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent to the window, which passes the event to the focused item; without focus the editor
        // gets nothing.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(window.get(), &release);
    }

    // Sends one key per UTF-16 unit, with no key code, so the text alone decides what is typed.
    void type(const QString& text)
    {
        for (QChar c : text)
            key(Qt::Key_unknown, QString(c));
    }

    int styleAt(int utf16Position) const
    {
        return int(sci(SCI_GETSTYLEAT, quintptr(bridge->documentAdapter().toBytePosition(utf16Position))));
    }

    int indicatorAt(int indicator, int utf16Position) const
    {
        return int(
            sci(SCI_INDICATORVALUEAT, quintptr(indicator), bridge->documentAdapter().toBytePosition(utf16Position)));
    }

    // Grabbing the window forces a complete pass of layout and drawing, so work the editor leaves
    // for its next frame is done on return.
    void frame()
    {
        window->update();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        window->grabWindow();
    }

    // Declared first and so destroyed last, after the controllers and the window.
    DocumentModelHarness harness;
    ui::EditorController controller;
    EditorSyncController sync;
    std::unique_ptr<QQuickWindow> window;
    ui::ScintillaEditorBridge* bridge = nullptr;
};

} // namespace vorlane::test
