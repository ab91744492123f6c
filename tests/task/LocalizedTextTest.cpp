/*
 * Shows that a LocalizedText keeps its id and arguments and builds the string only in toString(),
 * with the translators installed at that moment. The tests therefore create texts first and then
 * switch languages by opening and closing scopes that hold a table of translations.
 */
#include "task/LocalizedText.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>
#include <QVariant>

#include <gtest/gtest.h>

using vorlane::LocalizedText;

namespace {

// A translator backed by a table, so tests can switch "languages" without .qm files.
class TableTranslator : public QTranslator {
public:
    explicit TableTranslator(QHash<QString, QString> table) : m_table(std::move(table)) {}
    // A missing key gives a null QString, on which Qt goes on to the next translator and at last
    // to the source text itself.
    QString translate(const char*, const char* sourceText, const char*, int) const override
    {
        return m_table.value(QString::fromUtf8(sourceText));
    }
    // Without loaded .qm data the base class would call itself empty, and installTranslator would
    // then report failure.
    bool isEmpty() const override { return false; }

private:
    QHash<QString, QString> m_table;
};

// Keeps a table installed for one block. Qt holds only a pointer to the translator, so it is
// removed in the destructor body, before the member is destroyed.
class Translations {
public:
    explicit Translations(QHash<QString, QString> table) : m_translator(std::move(table))
    {
        QCoreApplication::installTranslator(&m_translator);
    }
    ~Translations() { QCoreApplication::removeTranslator(&m_translator); }

private:
    TableTranslator m_translator;
};

} // namespace

TEST(LocalizedText, RendersIdUntilTranslationInstalled)
{
    // Made before any translator exists, so the later "Hello" can only come from a lookup inside
    // toString().
    const LocalizedText title = LocalizedText::translated("test.greeting");
    const LocalizedText copy = title;
    EXPECT_EQ(title.toString(), QStringLiteral("test.greeting"));
    {
        Translations en({{QStringLiteral("test.greeting"), QStringLiteral("Hello")}});
        EXPECT_EQ(title.toString(), QStringLiteral("Hello"));
        EXPECT_EQ(copy.toString(), QStringLiteral("Hello"));
    }
    {
        Translations ja({{QStringLiteral("test.greeting"), QStringLiteral("こんにちは")}});
        EXPECT_EQ(copy.toString(), QStringLiteral("こんにちは"));
    }
}

TEST(LocalizedText, ArgumentsLandByPlaceholderNumber)
{
    Translations t({{QStringLiteral("test.reordered"), QStringLiteral("%2 of %3 after %1")},
                    {QStringLiteral("test.counter"), QStringLiteral("%1 / %2")}});
    EXPECT_EQ(LocalizedText::translated("test.counter").arg(3).arg(10).toString(), QStringLiteral("3 / 10"));
    // Values are numbered in the order of the calls: a is %1, b is %2 and c is %3, wherever the
    // translation puts them.
    EXPECT_EQ(LocalizedText::translated("test.reordered").arg(QStringLiteral("a")).arg(QStringLiteral("b")).arg(
                  QStringLiteral("c")).toString(),
              QStringLiteral("b of c after a"));
    // One pass: a placeholder inside the first argument is not consumed by the second.
    EXPECT_EQ(LocalizedText(QStringLiteral("%1-%2")).arg(QStringLiteral("x%1"), QStringLiteral("y")).toString(),
              QStringLiteral("x%1-y"));
    // Many values, texts among them, still in one pass and by number in a reordered translation.
    const LocalizedText file = LocalizedText(QStringLiteral("100%2.mp3"));
    // %2 becomes the literal "%1%3", %3 the counter text, which has no arguments and so shows its
    // bare "%1 / %2", and %1 the file name. None of the inserted percent signs is replaced again.
    EXPECT_EQ(LocalizedText::translated("test.reordered")
                  .args(file, QStringLiteral("%1%3"), LocalizedText::translated("test.counter"))
                  .toString(),
        QStringLiteral("%1%3 of %1 / %2 after 100%2.mp3"));
    EXPECT_EQ(LocalizedText(QStringLiteral("%1 %2 %3 %4")).args(QStringLiteral("%4"), QStringLiteral("%3"),
                  QStringLiteral("%2"), QStringLiteral("%1")).toString(),
        QStringLiteral("%4 %3 %2 %1"));
    // A value without a placeholder is dropped and leaves the text as it was.
    EXPECT_EQ(LocalizedText(QStringLiteral("plain")).arg(5).toString(), QStringLiteral("plain"));
    EXPECT_EQ(LocalizedText(QStringLiteral("%1")).arg(2.5, 0, 'f', 2).toString(), QStringLiteral("2.50"));
    // Sizes past the range of an int keep every digit.
    EXPECT_EQ(LocalizedText(QStringLiteral("%1 bytes")).arg(qint64(5'000'000'000)).toString(),
        QStringLiteral("5000000000 bytes"));
}

TEST(LocalizedText, NestedAndConcatenatedTextsFollowLanguage)
{
    const LocalizedText kind = LocalizedText::translated("test.kind");
    // The argument is itself an untranslated text here; it must be kept as a LocalizedText, since
    // turning it into a string now would fix "test.kind" for good.
    const LocalizedText title = LocalizedText::translated("test.title").arg(kind);
    const LocalizedText joined = LocalizedText::translated("test.kind") + QStringLiteral(" (file.txt)");
    {
        Translations en({{QStringLiteral("test.kind"), QStringLiteral("Chart")},
                         {QStringLiteral("test.title"), QStringLiteral("Open %1")}});
        EXPECT_EQ(title.toString(), QStringLiteral("Open Chart"));
        // Only the id part follows the language; the appended suffix is a plain literal.
        EXPECT_EQ(joined.toString(), QStringLiteral("Chart (file.txt)"));
    }
    {
        Translations zh({{QStringLiteral("test.kind"), QStringLiteral("谱面")},
                         {QStringLiteral("test.title"), QStringLiteral("打开%1")}});
        EXPECT_EQ(title.toString(), QStringLiteral("打开谱面"));
    }
}

TEST(LocalizedText, ValueSemantics)
{
    LocalizedText empty;
    EXPECT_TRUE(empty.isEmpty());

    LocalizedText moved = LocalizedText::translated("test.value").arg(1);
    LocalizedText target = std::move(moved);
    EXPECT_EQ(target.toString(), QStringLiteral("test.value"));
    // A moved-from text has to stay usable and render as empty.
    EXPECT_TRUE(moved.toString().isEmpty()); // NOLINT(bugprone-use-after-move)

    // The round trip through QVariant must carry the arguments as well as the template, or "%1
    // left" would come back unfilled.
    const QVariant stored = QVariant::fromValue(LocalizedText(QStringLiteral("%1 left")).arg(4));
    EXPECT_EQ(stored.value<LocalizedText>().toString(), QStringLiteral("4 left"));
}
