/*
 * Reads the raw command line and environment before the application object exists. One group of
 * functions works on bytes, finding text that would not survive decoding and making it printable.
 * The other works on the decoded list, picking out the modes and the chart path. The chart search
 * relies on optionTakesSeparateValue() to tell an option's value from a chart.
 */
#include "app/entry/StartupArguments.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <unistd.h>

namespace vorlane::app::entry {

StartupModes startupModesFromArguments(const QStringList& arguments)
{
    StartupModes modes;
    modes.exportMode = arguments.contains(QStringLiteral("--export-video"));
    modes.workerMode = arguments.contains(QStringLiteral("--export-video-worker"));
    modes.debugMode = arguments.contains(QStringLiteral("--debug"));
    return modes;
}

QStringList processArguments(int argc, char** argv)
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

bool isUndecodable(const QByteArray& raw)
{
    // Decoding replaces invalid bytes with U+FFFD, which encodes to different bytes, so the
    // comparison fails. An empty value compares equal, which lets unset variables pass.
    return QFile::encodeName(QFile::decodeName(raw)) != raw;
}

int firstUndecodableArgument(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (isUndecodable(QByteArray(argv[i])))
            return i;
    }
    return -1;
}

const char* firstUndecodableFolderVariable()
{
    static const char* const kFolderVariables[] = { "HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
        "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "VORLANE_LOG_DIR" };
    for (const char* name : kFolderVariables) {
        if (isUndecodable(qgetenv(name)))
            return name;
    }
    return nullptr;
}

QByteArray workingFolderBytes()
{
    QByteArray folder(4096, Qt::Uninitialized);
    // ERANGE means the buffer is too small: a path of 5000 bytes fails at 4096 and fits at 8192.
    // Other errors, such as a deleted folder, give an empty result.
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return {};
        folder.resize(folder.size() * 2);
    }
    // Copies up to the terminating null and drops the unused rest of the buffer.
    return QByteArray(folder.constData());
}

QString shownRawArgument(const char* argument)
{
    const QByteArray bytes(argument);
    QString shown;
    qsizetype at = 0;
    while (at < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes.at(at));
        // The length its lead byte announces; 0 for a byte no sequence starts with.
        const qsizetype length = lead < 0x80 ? 1
            : (lead >> 5) == 0x6             ? 2
            : (lead >> 4) == 0xE             ? 3
            : (lead >> 3) == 0x1E            ? 4
                                             : 0;
        if (length > 0 && at + length <= bytes.size()) {
            const QByteArray sequence = bytes.mid(at, length);
            const QString text = QString::fromUtf8(sequence);
            // The round trip rejects malformed sequences. In the bytes 61 C3 28, C3 announces two
            // bytes but 28 does not continue it, so only C3 is escaped and 28 is read again by
            // itself: the result is "a\xC3(".
            if (text.toUtf8() == sequence) {
                shown += text;
                at += length;
                continue;
            }
        }
        shown += QStringLiteral("\\x") + QString::number(lead, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        ++at;
    }
    return shown;
}

// Names are compared whole, so "--style=fusion" gives false and the next argument is not skipped.
// An option with a separate value that is absent here would have that value taken for the chart.
bool optionTakesSeparateValue(const QString& option)
{
    if (option == QLatin1String("--rhi") || option == QLatin1String("--gpu-policy")
        || option == QLatin1String("--gpu-adapter-luid"))
        return true;
    // The framework accepts its options with one dash or two.
    QStringView name(option);
    if (name.startsWith(QLatin1String("--")))
        name = name.mid(2);
    else if (name.startsWith(QLatin1Char('-')))
        name = name.mid(1);
    else
        return false;
    static const QStringList frameworkOptions = {
        QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"),
        QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"),
        QStringLiteral("title"),
        QStringLiteral("qwindowicon"),
        QStringLiteral("icon"),
        QStringLiteral("session"),
        QStringLiteral("display"),
        QStringLiteral("name"),
        QStringLiteral("style"),
        QStringLiteral("stylesheet"),
    };
    for (const QString& known : frameworkOptions) {
        if (name == known)
            return true;
    }
    return false;
}

QString startupChartArgument(const QStringList& arguments)
{
    QString candidate;
    // With "prog --debug -style fusion song.txt", "--debug" is passed over, "-style" skips
    // "fusion", and "song.txt" becomes the candidate.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString text = arguments.at(i).trimmed();
        if (text.isEmpty())
            continue;
        if (text == QLatin1String("--")) {
            // Taken without looking at its first character, so a chart named "-a.txt" can be given
            // after "--".
            if (i + 1 < arguments.size())
                candidate = arguments.at(i + 1);
            break;
        }
        if (optionTakesSeparateValue(text)) {
            ++i;
            continue;
        }
        if (!text.startsWith(QLatin1Char('-'))) {
            candidate = arguments.at(i);
            break;
        }
    }
    return QDir::fromNativeSeparators(candidate.trimmed());
}

QString startupChartPathFromArguments(const QStringList& arguments, const QString& baseDirectory)
{
    const QString candidate = startupChartArgument(arguments);
    if (candidate.isEmpty())
        return {};
    // An absolute candidate ignores the base; "../b/c.txt" against "/data/a" gives
    // "/data/b/c.txt".
    return QDir::cleanPath(QDir(baseDirectory).absoluteFilePath(candidate));
}

} // namespace vorlane::app::entry
