// Shows a chart file (the first argument, or a community chart) in a bare
// editor item with line numbers, a selection and a caret line. With
// VORLANE_DEMO_FIND set the find and replace panel opens on that text.
#include "editor/item/ScintillaQuick_item.h"

#include "Scintilla.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (path.isEmpty()) {
        const QDir charts(QStringLiteral(VORLANE_CHARTS_DIR));
        const QStringList folders = charts.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (!folders.isEmpty())
            path = charts.filePath(folders.first() + QStringLiteral("/maidata.txt"));
    }
    QFile file(path);
    QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(120){4}1,2,3,4,\nE\n");

    QQuickWindow window;
    window.resize(720, 420);
    window.setColor(Qt::white);
    auto* editor = new ScintillaQuick_item(window.contentItem());
    editor->setSize(QSizeF(720, 420));
    editor->sends(SCI_SETTEXT, 0, text.constData());
    editor->send(SCI_SETMARGINTYPEN, 0, SC_MARGIN_NUMBER);
    editor->set_line_number_margin(0, 12);
    editor->send(SCI_STYLESETBACK, STYLE_LINENUMBER, 0xEEEEEE);
    editor->send(SCI_SETELEMENTCOLOUR, SC_ELEMENT_CARET_LINE_BACK, 0xFFF0E8E0);
    editor->send(SCI_SETCARETLINEVISIBLEALWAYS, 1);
    editor->send(SCI_STYLESETFORE, 1, 0x0000C0);
    editor->send(SCI_STARTSTYLING, 0);
    editor->send(SCI_SETSTYLING, 6, 1);
    editor->send(SCI_SETSEL, 10, 40);
    editor->send(SCI_SETFOCUS, 1);
    window.show();
    editor->forceActiveFocus();
    if (!qEnvironmentVariableIsEmpty("VORLANE_DEMO_FIND")) {
        editor->setFindText(qEnvironmentVariable("VORLANE_DEMO_FIND"));
        editor->showFindReplace();
        editor->findNext();
    }
    return app.exec();
}
