// The preferences dialog over the real preferences model: the time from
// open() to the first frame that shows it, and the time a keystroke in the
// font search takes until the family combo holds the new list. Run under
// Xvfb (QT_QPA_PLATFORM=xcb) to measure the window as the program shows it.
#include "app/ui/qml/VorlaneQmlImports.h"
#include "app/ui/settings/LocaleService.h"
#include "app/ui/settings/model/PreferencesModel.h"
#include "app/ui/workbench/WorkbenchSettings.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

QGuiApplication& application()
{
    static int argc = 1;
    static char name[] = "vorlane_ui_preferences_bench";
    static char* argv[] = { name, nullptr };
    static QGuiApplication* app = [] {
        QQuickStyle::setStyle(u"Basic"_s);
        QStandardPaths::setTestModeEnabled(true); // keep away from the user's preferences
        auto* created = new QGuiApplication(argc, argv);
        vorlane::LocaleService::instance()->loadLanguage(u"en"_s);
        return created;
    }();
    return *app;
}

const char* kScene = R"(
import QtQuick
import Vorlane.UI

Item {
    anchors.fill: parent
    property Component dialogType: Component {
        PreferencesDialog {
            preferencesModel: benchPreferencesModel
            previewSettings: null
            shortcuts: null
            preferences: benchWorkbench
            appBackground: null
        }
    }
}
)";

QQuickItem* findItem(QQuickItem* root, const QString& name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// A window with the scene above, its dialog type and the models it binds to.
struct Bench {
    Bench()
        : model(nullptr, &workbench)
    {
        engine.addImportPath(u"qrc:/"_s);
        engine.rootContext()->setContextProperty(u"benchPreferencesModel"_s, &model);
        engine.rootContext()->setContextProperty(u"benchWorkbench"_s, &workbench);
        window.resize(1280, 800);
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(u"qrc:/bench/Preferences.qml"_s));
        root.reset(qobject_cast<QQuickItem*>(component.create(engine.rootContext())));
        if (!root) {
            error = component.errorString().toStdString();
            return;
        }
        root->setParentItem(window.contentItem());
        window.show();
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] { ++frames; });
        waitForFrame();
    }

    QObject* makeDialog()
    {
        auto* type = root->property("dialogType").value<QQmlComponent*>();
        QObject* dialog = type->create(engine.rootContext());
        if (dialog)
            dialog->setProperty("parent", QVariant::fromValue<QObject*>(window.contentItem()));
        return dialog;
    }

    void waitForFrame()
    {
        const int before = frames;
        window.update();
        QElapsedTimer guard;
        guard.start();
        while (frames == before && guard.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    void close(QObject* dialog)
    {
        QMetaObject::invokeMethod(dialog, "close");
        QElapsedTimer guard;
        guard.start();
        while (dialog->property("visible").toBool() && guard.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QGuiApplication& app = application();
    vorlane::ui::WorkbenchSettings workbench;
    vorlane::ui::PreferencesModel model;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    int frames = 0;
    std::string error;
};

void report(benchmark::State& state, std::vector<double>& times)
{
    if (times.empty())
        return;
    state.counters["first_ms"] = times.front();
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["max_ms"] = times.back();
}

// A dialog made when the window is built, as the main view makes it, opened for
// the first time: open() until the first frame swapped with it visible.
void BM_preferences_first_opening_frame(benchmark::State& state)
{
    Bench bench;
    if (!bench.error.empty()) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        std::unique_ptr<QObject> dialog(bench.makeDialog());
        bench.waitForFrame();
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(dialog.get(), "open");
        bench.waitForFrame();
        const double ms = timer.nsecsElapsed() / 1e6;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        bench.close(dialog.get());
    }
    report(state, times);
}

// One key typed into the font search, alternating between "mo" and "m", until
// the family combo's options are the new list.
void BM_preferences_font_search_keystroke(benchmark::State& state)
{
    Bench bench;
    if (!bench.error.empty()) {
        state.SkipWithError(bench.error.c_str());
        return;
    }
    std::unique_ptr<QObject> dialog(bench.makeDialog());
    QMetaObject::invokeMethod(dialog.get(), "openPage", Q_ARG(QVariant, u"editor"_s));
    for (int i = 0; i < 20; ++i)
        bench.waitForFrame();
    auto* content = dialog->property("contentItem").value<QQuickItem*>();
    QQuickItem* search = findItem(content, u"preferencesFontSearch"_s);
    QQuickItem* combo = findItem(content, u"preferencesFontFamilyCombo"_s);
    if (!search || !combo) {
        state.SkipWithError("the font search is missing");
        return;
    }
    search->forceActiveFocus();
    QTest::keyClick(&bench.window, Qt::Key_M);
    std::vector<double> times;
    qsizetype rows = 0;
    bool typed = false;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (typed)
            QTest::keyClick(&bench.window, Qt::Key_Backspace);
        else
            QTest::keyClick(&bench.window, Qt::Key_O);
        typed = !typed;
        rows = combo->property("options").toList().size();
        const double ms = timer.nsecsElapsed() / 1e6;
        times.push_back(ms);
        state.SetIterationTime(ms / 1000.0);
        bench.waitForFrame();
    }
    report(state, times);
    state.counters["rows"] = double(rows);
    // The model's part of it: the list for one search text.
    QElapsedTimer listing;
    listing.start();
    for (int i = 0; i < 100; ++i)
        bench.model.editorFontOptions(i % 2 ? u"mo"_s : u"m"_s);
    state.counters["model_ms"] = listing.nsecsElapsed() / 1e6 / 100;
}

} // namespace

BENCHMARK(BM_preferences_first_opening_frame)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_preferences_font_search_keystroke)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);
