/*
 * Checks the platform's free functions against the values Qt reports, and a list box that has no
 * item behind it. Debug output is observed by swapping in a Qt message handler that stores the
 * latest warning in a global.
 */
#include "editor/platform/Font_and_character_set.h"
#include "editor/platform/List_box_impl.h"
#include "editor/platform/Scintilla_platform.h"

#include <QColor>
#include <QGuiApplication>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <string>

using namespace Scintilla;
using namespace Scintilla::Internal;

namespace {

// A Qt message handler is a plain function pointer and can carry no state, so the text has to pass
// through a global.
QString last_warning;

void capture(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        last_warning = message;
}

} // namespace

TEST(PlatformFunctions, DebugPrintfCutsLongOutputToItsBuffer)
{
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    Platform::DebugPrintf("%d-%s", 42, "short");
    // Copied at once, because the next DebugPrintf overwrites last_warning.
    const QString short_line = last_warning;
    const std::string long_text(2500, 'x');
    Platform::DebugPrintf("%s", long_text.c_str());
    const QString long_line = last_warning;
    // The former handler is put back before the expectations run, so their outcome cannot leave
    // the capture installed.
    qInstallMessageHandler(previous);

    EXPECT_EQ(short_line, QStringLiteral("Scintilla: 42-short"));
    // The buffer takes 2000 bytes with the terminator, so 1999 of the 2500 characters remain; the
    // prefix is added on top of them.
    EXPECT_EQ(long_line, QStringLiteral("Scintilla: ") + QString(1999, QLatin1Char('x')));
}

TEST(PlatformFunctions, AnswerFromQt)
{
    const QColor gray(Qt::gray);
    const QColor light(Qt::lightGray);
    EXPECT_EQ(Platform::Chrome(), ColourRGBA(gray.red(), gray.green(), gray.blue(), 255));
    EXPECT_EQ(Platform::ChromeHighlight(), ColourRGBA(light.red(), light.green(), light.blue(), 255));
    EXPECT_EQ(Platform::DoubleClickTime(),
        static_cast<unsigned int>(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
    EXPECT_EQ(QString::fromUtf8(Platform::DefaultFont()), fixed_font_family());
    EXPECT_GT(Platform::DefaultFontSize(), 0);
}

TEST(ListBoxWithoutItem, AnswersItsEmptyValues)
{
    std::unique_ptr<ListBox> list = ListBox::Allocate();
    ASSERT_NE(dynamic_cast<List_box_impl*>(list.get()), nullptr);
    char entry[] = "alpha";
    list->Append(entry, 1);
    // Without an item both ways of adding entries are dropped, so the length stays 0 and lookups
    // answer -1 or an empty string.
    list->SetList("a?1 b", ' ', '?');
    EXPECT_EQ(list->Length(), 0);
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(list->Find("a"), -1);
    EXPECT_EQ(list->GetValue(0), std::string());
    EXPECT_TRUE(list->GetDesiredRect().Empty());
    EXPECT_EQ(list->CaretFromEdge(), 0);
    // The row count is kept in the list box itself, so it can be set and read back even without an
    // item.
    list->SetVisibleRows(9);
    EXPECT_EQ(list->GetVisibleRows(), 9);
}
