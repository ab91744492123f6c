// The chart editor over the real document model: a first full restyle of a
// 10,000-line chart, one typed character's restyle, position conversions on a
// 1 MB text, a key press written back on a 5,000-line chart, one polish pass,
// and opening and typing into a chart of one line of two million characters.
#include "app/services/ShellNotifications.h"
#include "app/services/requests/UiRequestService.h"
#include "app/services/workspace/ChartWorkspace.h"
#include "app/services/workspace/ChartWorkspaceFileService.h"
#include "app/ui/editor/bridge/ScintillaEditorBridge.h"

#include <Scintilla.h>

#include "../common/OffscreenBenchApp.h"

#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

QString chartBody(int lines)
{
    QString body;
    for (int i = 0; i < lines; ++i)
        body += i % 32 == 0 ? QStringLiteral("(120){8}1,2h[4:1],|| part\n") : QStringLiteral("1,2/3,4-6[8:1],5b,\n");
    return body;
}

// The pass QML's polish would run, callable directly.
struct PolishableBridge : vorlane::ui::ScintillaEditorBridge {
    using ScintillaEditorBridge::ScintillaEditorBridge;
    void runPolish() { updatePolish(); }
};

// Made before any other member: the window needs the application.
struct ApplicationFirst {
    ApplicationFirst() { offscreenBenchApp("vorlane_editor_bridge_bench"); }
};

// A chart file opened through the document model and shown in a bridge inside a window. Members
// are destroyed in reverse order, so the window, and the bridge it owns, go before the controller
// and the model, and the model goes before the services it points to. Keep that order when adding
// members.
struct OpenChart : ApplicationFirst {
    explicit OpenChart(int lines)
        : OpenChart(chartBody(lines))
    {
    }

    explicit OpenChart(const QString& body)
    {
        const QString path = dir.filePath(QStringLiteral("maidata.txt"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        // The body becomes the &inote_4 field, which is the one selectDifficulty(4) picks below.
        file.write(
            (QStringLiteral("&title=Bench\n&lv_4=9\n&inote_4=") + body + QStringLiteral("E\n")).toUtf8());
        // Closing flushes the buffered bytes, which have to be on disk before openFile reads the
        // path.
        file.close();
        // The model receives the addresses of the two slots, which start out null and must live as
        // long as the model does.
        model = std::make_unique<vorlane::ui::DocumentModel>(
            &shell, &workspace, &files, nullptr, &requests, &bridgeSlot, &previewSlot);
        window.resize(1280, 800);
        bridge = new PolishableBridge(window.contentItem());
        // No QML engine creates this item, so the calls it would make around setting the
        // properties are made by hand. The cast is needed because QQuickItem declares both methods
        // protected, while they are public in QQmlParserStatus.
        static_cast<QQmlParserStatus*>(bridge)->classBegin();
        bridge->setSize(QSizeF(1200, 760));
        bridge->setController(&controller);
        bridge->setNavigationVisible(true);
        static_cast<QQmlParserStatus*>(bridge)->componentComplete();
        bridge->setDocumentSession(model.get());
        model->openFile(QUrl::fromLocalFile(path));
        model->selectDifficulty(4);
        window.show();
        // A window hands key events to its active focus item, so typeAndErase depends on this
        // call.
        bridge->forceActiveFocus();
    }

    QTemporaryDir dir;
    vorlane::ChartWorkspace workspace;
    vorlane::ChartWorkspaceFileService files { workspace };
    vorlane::UiRequestService requests;
    vorlane::ShellNotifications shell;
    vorlane::DocumentBridge* bridgeSlot = nullptr;
    vorlane::PreviewSurface* previewSlot = nullptr;
    std::unique_ptr<vorlane::ui::DocumentModel> model;
    vorlane::ui::EditorController controller;
    QQuickWindow window;
    PolishableBridge* bridge = nullptr;
};

void BM_first_full_restyle_10000_lines(benchmark::State& state)
{
    OpenChart chart(10000);
    auto& styler = chart.bridge->syntaxStyler();
    for (auto _ : state) {
        // Makes each iteration a first pass instead of a repeat over lines that are already
        // styled.
        styler.reset();
        styler.restyle();
    }
    state.counters["lines"] = double(chart.bridge->send(SCI_GETLINECOUNT));
}

void BM_typed_character_restyle(benchmark::State& state)
{
    OpenChart chart(10000);
    auto& styler = chart.bridge->syntaxStyler();
    // Read after the chart is open, so the styling done while opening is not in the difference.
    const qint64 before = styler.restyledLineTotal();
    qint64 rounds = 0;
    // Each insertion is written back, which restyles what it changed.
    for (auto _ : state) {
        // Nothing is erased again, so the line at byte 500 grows by one character per iteration.
        chart.bridge->send(SCI_INSERTTEXT, 500, qintptr("1"));
        ++rounds;
    }
    // The total counts from before the loop: 1000 insertions that restyle 1000 lines give 1. The
    // lower bound of 1 keeps the division defined when no round ran.
    state.counters["lines_per_char"]
        = double(styler.restyledLineTotal() - before) / double(std::max<qint64>(rounds, 1));
}

void BM_position_conversions_1mb(benchmark::State& state)
{
    // Each block of 32 lines holds 26 + 31 * 19 = 615 characters, and 52,000 lines are 1625
    // blocks, so the body has 999,375 characters.
    OpenChart chart(52000);
    auto& adapter = chart.bridge->documentAdapter();
    const int length = int(adapter.text().size());
    int u = 0;
    for (auto _ : state) {
        // The stride moves some 400 lines on each time, so a lookup does not land beside the
        // previous one. The modulo keeps the position below the length, which must not be 0.
        u = (u + 7919) % length;
        benchmark::DoNotOptimize(adapter.toUtf16Position(adapter.toBytePosition(u)));
    }
    state.counters["utf16_units"] = double(length);
    // One iteration converts to a byte position and back, which makes two conversions.
    state.SetItemsProcessed(state.iterations() * 2);
}

// A digit typed and erased again at the caret, each key written back.
void typeAndErase(benchmark::State& state, OpenChart& chart)
{
    // Alternating the keys keeps the chart at most one character longer than at the start, however
    // many iterations run. sendEvent delivers the key before it returns, so its handling falls
    // inside the iteration.
    bool insert = true;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, insert ? Qt::Key_1 : Qt::Key_Backspace, Qt::NoModifier,
            insert ? QStringLiteral("1") : QString());
        QCoreApplication::sendEvent(&chart.window, &press);
        insert = !insert;
    }
    state.counters["chars"] = double(chart.model->chartText().size());
}

void BM_key_press_to_chart_text_5000_lines(benchmark::State& state)
{
    OpenChart chart(5000);
    chart.bridge->setCursorPosition(2000);
    typeAndErase(state, chart);
}

void BM_polish_pass_5000_lines(benchmark::State& state)
{
    OpenChart chart(5000);
    // Renders the window once, so the first polish and the first build of the scene are done
    // before the timing.
    chart.window.grabWindow();
    int caret = 3000;
    for (auto _ : state) {
        // The caret goes to 3010 first and then back and forth, so every pass follows a real caret
        // move.
        caret = caret == 3000 ? 3010 : 3000;
        chart.bridge->setCursorPosition(caret);
        chart.bridge->runPolish();
    }
}

// Opening the chart and binding its one line into the editor, styled.
void BM_open_a_two_million_character_line(benchmark::State& state)
{
    const QString body = QString(2'000'000, u'x') + u'\n';
    for (auto _ : state) {
        // The chart is also destroyed at the end of the loop body, so closing it is part of the
        // time.
        OpenChart chart(body);
        benchmark::DoNotOptimize(chart.model->chartText().size());
    }
}

// Keys inside the line.
void BM_key_press_in_a_two_million_character_line(benchmark::State& state)
{
    OpenChart chart(QString(2'000'000, u'x') + u'\n');
    chart.bridge->setCursorPosition(2000);
    typeAndErase(state, chart);
}

} // namespace

BENCHMARK(BM_first_full_restyle_10000_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_typed_character_restyle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_position_conversions_1mb)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_key_press_to_chart_text_5000_lines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_polish_pass_5000_lines)->Unit(benchmark::kMillisecond);
// The count is fixed because every iteration writes, opens and tears down a whole chart.
BENCHMARK(BM_open_a_two_million_character_line)->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_key_press_in_a_two_million_character_line)->Unit(benchmark::kMillisecond);
