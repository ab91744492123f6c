/*
 * Checks when an OperationScope writes a failure line to the operation log and what that line
 * says. A scope reports an explicit fail(), or an exception that leaves it, while a normal exit
 * writes nothing. Nested scopes form a chain, innermost first, that is quoted in the line.
 * Cancellation unwinds through the same scopes but must stay silent. The tests flush the shared
 * writer and then compare the text after the bracket.
 */
#include "LogTestSupport.h"

#include "common/OperationScope.h"
#include "task/CancellationScope.h"

#include <stdexcept>

using namespace vorlane::logging;
using vorlane::test::LogFolderTest;

namespace {

using OperationScopeTest = LogFolderTest;

// Returns the file's lines from its beginning, not just the new ones, so a test that calls it
// repeatedly sees earlier lines again.
QStringList opLines(const LogFolderTest& test, const QString& path)
{
    flushAsyncLog(-1);
    return vorlane::test::splitLines(vorlane::test::fileBytesOrEmpty(path));
}

// The part of an op line after its bracket.
QString opMessage(const QString& line)
{
    const QString marker = QStringLiteral("[op/failed] ");
    const qsizetype at = line.indexOf(marker);
    EXPECT_GE(at, 0) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(" ERROR pid=")));
    return line.mid(at + marker.size());
}

TEST_F(OperationScopeTest, ExplicitFailuresCarryChainLocationAndNotes)
{
    int lineA = 0;
    int lineB = 0;
    {
        OperationScope outer("Document::save");
        {
            OperationScope inner("Document::writeFile");
            lineA = __LINE__ - 1; // the scope opened on the line above
            inner.addNote(QStringLiteral("size=12"));
            // The empty note is skipped, so the two real ones are joined by a single "; ".
            inner.addNote(QString());
            inner.addNote(QStringLiteral("path=/x/maidata.txt"));
            inner.fail(QStringLiteral("write_failed"));
            inner.fail(QStringLiteral("second call is ignored"));
            EXPECT_TRUE(inner.hasFailed());
        }
        // Opened after inner has closed, so its chain names only itself and outer. Its empty
        // reason becomes "(unspecified)", and without notes that part is left out.
        OperationScope sibling("Document::commit");
        lineB = __LINE__ - 1; // the scope opened on the line above
        sibling.fail(QString());
    }
    const QStringList lines = opLines(*this, logPath(QStringLiteral("vorlane_operation.log")));
    // Two lines, not three: the outer scope never fails and ends normally.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(opMessage(lines[0]),
        QStringLiteral("op=Document::writeFile chain=Document::writeFile ← Document::save "
                       "reason=write_failed at=OperationScopeTest.cpp:%1 "
                       "notes=[size=12; path=/x/maidata.txt]")
            .arg(lineA));
    EXPECT_EQ(opMessage(lines[1]),
        QStringLiteral("op=Document::commit chain=Document::commit ← Document::save "
                       "reason=(unspecified) at=OperationScopeTest.cpp:%1")
            .arg(lineB));
}

// One way of throwing and the text expected after "what=". A null text stands for a message worded
// by the C++ library, of which only the word "vector" is checked.
struct ExceptionCase {
    const char* name;
    std::function<void()> thrower;
    const char* what;
};

TEST_F(OperationScopeTest, ScopesLeftByAnExceptionNameIt)
{
    // The exception text is trimmed, an empty one is replaced by "std::exception", and a thrown
    // int, which has no text, gets a fixed phrase.
    const ExceptionCase cases[] = {
        { "Throws::runtime", [] { throw std::runtime_error("  disk gone  "); }, "disk gone" },
        { "Throws::emptyWhat", [] { throw std::runtime_error(""); }, "std::exception" },
        { "Throws::library", [] { (void)std::vector<int>().at(3); }, nullptr },
        { "Throws::integer", [] { throw 42; }, "unknown non-std exception" },
    };
    for (const ExceptionCase& c : cases) {
        // The cases share one file, so it is deleted to let each count exactly one line.
        removeLog(QStringLiteral("vorlane_operation.log"));
        try {
            OperationScope scope(c.name);
            c.thrower();
        } catch (...) {
        }
        const QStringList lines = opLines(*this, logPath(QStringLiteral("vorlane_operation.log")));
        ASSERT_EQ(lines.size(), 1) << c.name;
        const QString message = opMessage(lines[0]);
        // A single arg call replaces both %1 marks. A scope on its own has a chain equal to its
        // name.
        const QString prefix = QStringLiteral("op=%1 chain=%1 reason=exception what=").arg(QString::fromUtf8(c.name));
        EXPECT_TRUE(message.startsWith(prefix)) << message.toStdString();
        if (c.what)
            EXPECT_TRUE(message.startsWith(prefix + QString::fromUtf8(c.what) + QStringLiteral(" at=")))
                << message.toStdString();
        else // thrown inside the C++ library: its own what() text
            EXPECT_TRUE(message.contains(QStringLiteral("vector"))) << message.toStdString();
    }
}

TEST_F(OperationScopeTest, EveryScopeOnTheWayOutWritesOneLineAndFailedScopesNoMore)
{
    try {
        OperationScope a("A");
        OperationScope b("B");
        // B's line comes before C's although C is left first during unwinding, so fail() writes at
        // once and not when the scope ends. When the exception later passes through B, it adds no
        // second line. That leaves three lines, in the order B, C, A.
        b.fail(QStringLiteral("early"));
        OperationScope c("C");
        EXPECT_EQ(currentOperationChain(), QStringLiteral("C ← B ← A"));
        throw std::logic_error("late");
    } catch (const std::logic_error&) {
    }
    EXPECT_TRUE(currentOperationChain().isEmpty());
    const QStringList lines = opLines(*this, logPath(QStringLiteral("vorlane_operation.log")));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(opMessage(lines[0]).startsWith(QStringLiteral("op=B chain=B ← A reason=early at=")));
    EXPECT_TRUE(opMessage(lines[1]).startsWith(QStringLiteral("op=C chain=C ← B ← A reason=exception what=late at=")));
    EXPECT_TRUE(opMessage(lines[2]).startsWith(QStringLiteral("op=A chain=A reason=exception what=late at=")));
}

TEST_F(OperationScopeTest, CancellationUnwindsWithoutFailureLines)
{
    auto flag = vorlane::task::makeCancelFlag();
    vorlane::task::CancellationScope cancellation(flag);
    // The flag is set before the scopes open, so the polling loop below ends by throwing Cancelled
    // through five nested scopes.
    flag->store(true);
    bool cancelled = false;
    try {
        OperationScope s1("S1");
        OperationScope s2("S2");
        OperationScope s3("S3");
        OperationScope s4("S4");
        OperationScope s5("S5");
        for (;;)
            vorlane::task::pollCancellation();
    } catch (const vorlane::task::Cancelled&) {
        cancelled = true;
    }
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(opLines(*this, logPath(QStringLiteral("vorlane_operation.log"))).isEmpty());

    // While the installed scope records its cancellation, other exceptions stay silent too;
    // once it no longer does, they are failures again.
    try {
        OperationScope scope("AfterCancel");
        throw std::runtime_error("x");
    } catch (...) {
    }
    EXPECT_TRUE(opLines(*this, logPath(QStringLiteral("vorlane_operation.log"))).isEmpty());
    // Cleared by hand to imitate a scope that has seen no cancellation. The single line found
    // afterwards also confirms that the two earlier blocks left nothing in the file.
    cancellation.observed = false;
    try {
        OperationScope scope("NotCancelled");
        throw std::runtime_error("y");
    } catch (...) {
    }
    const QStringList lines = opLines(*this, logPath(QStringLiteral("vorlane_operation.log")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        opMessage(lines[0]).startsWith(QStringLiteral("op=NotCancelled chain=NotCancelled reason=exception what=y")));
}

TEST_F(OperationScopeTest, ChainFollowsOpenScopesOnly)
{
    EXPECT_EQ(currentOperationChain(), QString());
    OperationScope a("A");
    {
        OperationScope b("B");
        EXPECT_EQ(currentOperationChain(), QStringLiteral("B ← A"));
    }
    // A null name is accepted and counts as empty, so the chain begins with the separator. B is
    // already gone, because its block has closed.
    OperationScope nullName(nullptr);
    EXPECT_EQ(currentOperationChain(), QStringLiteral(" ← A"));
}

} // namespace
