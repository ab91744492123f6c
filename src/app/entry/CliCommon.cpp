/*
 * Provides the text side of the command-line modes: shared option declarations, the help layout,
 * line wrapping and a name for a caught exception. The help is built in two passes, because the
 * longest name must be known before any row can be laid out; each description then goes through
 * the wrapper with the width that remains.
 */
#include "app/entry/CliCommon.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <exception>
#include <new>

namespace vorlane::app::entry {

QList<QCommandLineOption> commonCliOptions()
{
    // An option with a value name expects a value after it; "debug" has none and is a plain
    // switch.
    return { QCommandLineOption(QStringLiteral("debug"), qtTrId("cli.debug")),
        QCommandLineOption(QStringLiteral("gpu-policy"), qtTrId("cli.gpu_policy"), QStringLiteral("policy")),
        QCommandLineOption(QStringLiteral("gpu-adapter-luid"), qtTrId("cli.gpu_adapter"), QStringLiteral("luid")) };
}

QList<QCommandLineOption> infoCliOptions()
{
    return { QCommandLineOption({ QStringLiteral("h"), QStringLiteral("help") }, qtTrId("cli.help")),
        QCommandLineOption({ QStringLiteral("v"), QStringLiteral("version") }, qtTrId("cli.version")) };
}

// Fills lines greedily, one unbreakable piece at a time. "aa bb cc" at width 5 yields "aa bb" and
// "cc": adding "bb" makes exactly 5, adding "cc" would make 8. An empty paragraph still yields an
// empty line, so blank lines in the text survive.
QStringList wrapAtLineBreaks(const QString& text, int width)
{
    const auto withoutLeadingBlanks = [](const QString& piece) {
        qsizetype at = 0;
        while (at < piece.size() && piece.at(at).isSpace())
            ++at;
        return piece.mid(at);
    };
    // East Asian text breaks between its characters; other text only at blanks.
    const auto wide = [](QChar c) { return c.unicode() >= 0x2E80; };
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
        QString line;
        qsizetype from = 0;
        while (breaks.toNextBoundary() >= 0) {
            const qsizetype at = breaks.position();
            // Unicode also allows breaks elsewhere, such as after a hyphen. Those are passed over
            // without moving `from`, so "a-b" stays in one piece. The end of the paragraph is
            // never skipped, which guarantees that the last piece is taken.
            if (at < paragraph.size() && !paragraph.at(at - 1).isSpace() && !wide(paragraph.at(at - 1))
                && !wide(paragraph.at(at)))
                continue;
            const QString piece = paragraph.mid(from, at - from);
            from = at;
            // A line holds no leading blanks, and the blanks it ends with vanish at the break.
            const QString longer = line + piece;
            // Trailing blanks do not count towards the width. The test for an empty line lets an
            // overlong first word through instead of emitting an empty line before it.
            if (!line.isEmpty() && longer.trimmed().size() > width) {
                lines.append(line.trimmed());
                line = withoutLeadingBlanks(piece);
            } else {
                line = line.isEmpty() ? withoutLeadingBlanks(piece) : longer;
            }
        }
        lines.append(line.trimmed());
    }
    return lines;
}

namespace {

// Qt's own words for the parts of a help text, from its catalogue when one is installed.
QString parserText(const char* text)
{
    return QCoreApplication::translate("QCommandLineParser", text);
}

// Gives, for example, "-d, --difficulty <difficulty>": one dash for a single letter, two for
// longer names.
QString optionNames(const QCommandLineOption& option)
{
    QStringList names;
    for (const QString& name : option.names())
        names.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += QStringLiteral(" <") + option.valueName() + u'>';
    return text;
}

} // namespace

QString cliHelpText(
    const QString& description, const QList<QCommandLineOption>& options, const QList<CliPositionalArgument>& positionals)
{
    QList<std::pair<QString, QString>> optionRows;
    for (const QCommandLineOption& option : options) {
        if (!option.flags().testFlag(QCommandLineOption::HiddenFromHelp))
            optionRows.append({ optionNames(option), option.description() });
    }
    qsizetype longest = 0;
    for (const auto& row : std::as_const(optionRows))
        longest = std::max(longest, row.first.size());
    for (const CliPositionalArgument& argument : positionals)
        longest = std::max(longest, argument.name.size());
    // As QCommandLineParser does: two blanks, the names, a blank, the description up to column 79.
    const int nameWidth = int(std::min<qsizetype>(50, longest + 1));
    const int descriptionWidth = 79 - (2 + nameWidth + 1);
    // Continuation lines start under the first character of the description.
    const QString indent(2 + nameWidth + 1, u' ');
    const auto row = [&](const QString& names, const QString& text) {
        QString out = QStringLiteral("  ") + names.leftJustified(nameWidth) + u' ';
        out += wrapAtLineBreaks(text, descriptionWidth).join(u'\n' + indent);
        return out + u'\n';
    };

    const QStringList arguments = QCoreApplication::arguments();
    QString usage = arguments.isEmpty() ? QStringLiteral("<executable_name>") : arguments.constFirst();
    if (!options.isEmpty())
        usage += u' ' + parserText("[options]");
    for (const CliPositionalArgument& argument : positionals)
        usage += u' ' + argument.syntax;
    QString text = parserText("Usage: %1").arg(usage) + u'\n';
    if (!description.isEmpty())
        text += wrapAtLineBreaks(description, 79).join(u'\n') + u'\n';
    text += u'\n';
    if (!options.isEmpty())
        text += parserText("Options:") + u'\n';
    for (const auto& [names, optionDescription] : std::as_const(optionRows))
        text += row(names, optionDescription);
    if (!positionals.isEmpty()) {
        if (!options.isEmpty())
            text += u'\n';
        text += parserText("Arguments:") + u'\n';
        for (const CliPositionalArgument& argument : positionals)
            text += row(argument.name, argument.description);
    }
    return text;
}

QString describeCaughtException()
{
    try {
        // Rethrows the exception in flight so that the handlers below can sort it by type. With
        // none in flight this ends the program through std::terminate.
        throw;
    } catch (const std::bad_alloc&) {
        // Has to come before std::exception, its base class, which would otherwise catch it.
        return QStringLiteral("std::bad_alloc");
    } catch (const std::exception& error) {
        const QString text = QString::fromUtf8(error.what()).trimmed();
        return text.isEmpty() ? QStringLiteral("std::exception") : text;
    } catch (...) {
        return qtTrId("cli.exception_unknown");
    }
}

} // namespace vorlane::app::entry
