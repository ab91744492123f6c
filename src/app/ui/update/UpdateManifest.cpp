/*
 * Turns the raw bytes of a manifest into a ManifestOutcome for one build and platform, and
 * supplies the version comparison used to judge it. parseManifest() works from the outside in,
 * through schema, major, version and platforms to the one package entry, and stops at the first
 * check that does not hold. Invalid marks a document whose common part cannot be read or whose
 * package URL is not https; NotApplicable marks one that has nothing for this build. Apart from
 * runningPlatformKey(), which asks the system, the results depend on the arguments alone.
 */
#include "app/ui/update/UpdateManifest.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSysInfo>
#include <QUrl>

#include <cmath>
#include <limits>

namespace vorlane::update {

namespace {

// Compares with '0' to '9' because QChar::isDigit() also accepts digits of other scripts. Empty
// text is refused, which rules out the middle part of "2..1".
bool isAsciiDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A numeric identifier: digits, no leading zero unless "0", within int32.
std::optional<int> numericIdentifier(const QString& text)
{
    if (!isAsciiDigits(text))
        return std::nullopt;
    if (text.size() > 1 && text.at(0) == QLatin1Char('0'))
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // The range is tested in 64 bits before narrowing: 2147483648 fits qlonglong and is refused
    // here, while a number too long even for that leaves ok false.
    if (!ok || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

bool isPreReleaseIdentifier(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!letter && !digit && c != QLatin1Char('-'))
            return false;
    }
    // An all-digit identifier must also be a valid number: "1" passes, "01" does not, and "0a" is
    // text, so its leading zero is fine. compareVersions() relies on this to treat whatever
    // numericIdentifier() refuses as text.
    if (isAsciiDigits(text))
        return numericIdentifier(text).has_value();
    return true;
}

// A finite JSON number equal to its floor and within int32.
std::optional<int> integral(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // The limits are tested before the cast, since converting an out-of-range double to int is
    // undefined. 2.0 passes; 2.5 differs from its floor, 2, and does not.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(d);
}

// A missing key, a null and a value of another type all read as empty, so optional fields need no
// type check by the caller.
QString stringOrEmpty(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString();
}

} // namespace

// Traced on "v2.1.0-rc.1+77": the "v" goes first, then "+77", then the hyphen splits "2.1.0" from
// "rc.1", which becomes the identifiers "rc" and "1".
std::optional<SemanticVersion> parseVersion(const QString& input)
{
    QString text = input.trimmed();
    if (text.startsWith(QLatin1Char('v')) || text.startsWith(QLatin1Char('V')))
        text.remove(0, 1);
    // Build metadata has to go before the hyphen is looked for, because it may contain one: in
    // "2.1.0+a-b" the hyphen does not start a pre-release.
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        text.truncate(plus);

    QString core = text;
    QString pre;
    bool hasPre = false;
    // Only the first hyphen separates; later ones belong to the identifiers, as in "1.0.0-a-b".
    const qsizetype dash = text.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        core = text.left(dash);
        pre = text.mid(dash + 1);
        hasPre = true;
        if (pre.isEmpty())
            return std::nullopt;
    }

    const QStringList parts = core.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return std::nullopt;
    SemanticVersion version;
    int* fields[3] = {&version.major, &version.minor, &version.patch};
    for (int i = 0; i < 3; ++i) {
        const auto number = numericIdentifier(parts.at(i));
        if (!number)
            return std::nullopt;
        *fields[i] = *number;
    }
    if (hasPre) {
        // split() keeps empty parts, so "1.0.0-a..b" yields an empty identifier and is refused
        // below.
        const QStringList identifiers = pre.split(QLatin1Char('.'));
        for (const QString& identifier : identifiers) {
            if (!isPreReleaseIdentifier(identifier))
                return std::nullopt;
        }
        version.preRelease = identifiers;
    }
    return version;
}

int compareVersions(const SemanticVersion& a, const SemanticVersion& b)
{
    const int left[3] = {a.major, a.minor, a.patch};
    const int right[3] = {b.major, b.minor, b.patch};
    for (int i = 0; i < 3; ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    // With equal numbers the version without a pre-release ranks higher: 2.1.0 is above
    // 2.1.0-rc.1.
    if (a.preRelease.isEmpty() != b.preRelease.isEmpty())
        return a.preRelease.isEmpty() ? 1 : -1;
    const qsizetype n = std::min(a.preRelease.size(), b.preRelease.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QString& x = a.preRelease.at(i);
        const QString& y = b.preRelease.at(i);
        const auto xn = numericIdentifier(x);
        const auto yn = numericIdentifier(y);
        // Two numeric identifiers compare as numbers, so rc.9 comes before rc.10, which as text
        // would sort the other way round.
        if (xn && yn) {
            if (*xn != *yn)
                return *xn < *yn ? -1 : 1;
        } else if (xn || yn) {
            // A number ranks below text: 1.0.0-1 comes before 1.0.0-alpha.
            return xn ? -1 : 1;
        } else {
            const int c = QString::compare(x, y, Qt::CaseSensitive);
            if (c != 0)
                return c < 0 ? -1 : 1;
        }
    }
    // The shared identifiers are equal here, so the longer list ranks higher: alpha comes before
    // alpha.1.
    if (a.preRelease.size() != b.preRelease.size())
        return a.preRelease.size() < b.preRelease.size() ? -1 : 1;
    return 0;
}

// Both halves must be known. An unknown system or processor gives an empty key rather than a
// partial one, and parseManifest() answers that with NotApplicable.
QString platformKeyFor(const QString& osType, const QString& cpuArchitecture)
{
    QString os;
    if (osType == QLatin1String("windows") || osType == QLatin1String("winrt"))
        os = QStringLiteral("windows");
    else if (osType == QLatin1String("linux"))
        os = QStringLiteral("linux");
    else if (osType == QLatin1String("macos") || osType == QLatin1String("darwin"))
        os = QStringLiteral("macos");
    else
        return {};
    if (cpuArchitecture == QLatin1String("arm64"))
        return os + QStringLiteral("-arm64");
    if (cpuArchitecture == QLatin1String("x86_64"))
        return os + QStringLiteral("-x64");
    return {};
}

QString runningPlatformKey()
{
    // On Windows kernelType() is "winnt", which platformKeyFor() does not know, so the product
    // type decides there. On Linux the product type names the distribution, so the kernel name is
    // used instead; macOS arrives as "darwin". The architecture is that of the machine, which can
    // differ from the one the program was built for.
    return platformKeyFor(QSysInfo::productType() == QLatin1String("windows") ? QStringLiteral("windows")
                                                                             : QSysInfo::kernelType(),
        QSysInfo::currentCpuArchitecture());
}

PackageInfo parsePackage(const QJsonObject& package)
{
    PackageInfo info;
    info.file = stringOrEmpty(package.value(QLatin1String("file")));
    info.sha256 = stringOrEmpty(package.value(QLatin1String("sha256")));
    info.url = stringOrEmpty(package.value(QLatin1String("url")));
    info.minOsVersion = stringOrEmpty(package.value(QLatin1String("minOsVersion")));
    const QJsonValue bytes = package.value(QLatin1String("bytes"));
    if (bytes.isDouble()) {
        const double d = bytes.toDouble();
        // The bounds keep the value within qint64 before the cast, which cuts off a fraction: 10.7
        // becomes 10. Anything else leaves bytes at 0, shown by availableDetail() as an empty
        // size.
        if (std::isfinite(d) && d > 0 && d < 9e15)
            info.bytes = static_cast<qint64>(d);
    }
    return info;
}

QString localizedNotes(const QJsonObject& notes, const QString& languageToken)
{
    // An exact key decides the result, even if its value is not text and the notes therefore come
    // out empty.
    if (notes.contains(languageToken))
        return stringOrEmpty(notes.value(languageToken));
    // Cuts the region off at either separator, so "ja_JP", "ja-JP" and "ja" all give "ja". A token
    // "zh_TW" without notes of its own gets those under zh_CN.
    QString language = languageToken.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0);
    QString key = QStringLiteral("en_US");
    if (language == QLatin1String("zh"))
        key = QStringLiteral("zh_CN");
    else if (language == QLatin1String("ja"))
        key = QStringLiteral("ja_JP");
    if (notes.contains(key))
        return stringOrEmpty(notes.value(key));
    return stringOrEmpty(notes.value(QLatin1String("en_US")));
}

ManifestOutcome parseManifest(const QByteArray& bytes, int buildMajor, const QString& releaseKey,
    const QString& languageToken)
{
    ManifestOutcome outcome;
    // The release is still at its defaults whenever this runs, so callers must look at the status
    // before using it.
    auto fail = [&](ManifestStatus status, const QString& message) {
        outcome.status = status;
        outcome.message = message;
        return outcome;
    };

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (!doc.isObject())
        return fail(ManifestStatus::Invalid, QStringLiteral("manifest is not a JSON object: %1").arg(error.errorString()));
    const QJsonObject root = doc.object();

    // Schema and major are judged before the remaining fields, so that a manifest in a newer
    // layout or for another major ends as NotApplicable and not as a broken one.
    const auto schema = integral(root.value(QLatin1String("schema")));
    if (!schema)
        return fail(ManifestStatus::Invalid, QStringLiteral("manifest has no integral schema"));
    if (*schema > 1) {
        return fail(ManifestStatus::NotApplicable,
            QStringLiteral("manifest schema %1 is newer than this build understands").arg(*schema));
    }
    const auto major = integral(root.value(QLatin1String("major")));
    if (!major)
        return fail(ManifestStatus::Invalid, QStringLiteral("manifest has no integral major"));
    if (*major != buildMajor) {
        return fail(ManifestStatus::NotApplicable,
            QStringLiteral("manifest targets major %1, this build is major %2").arg(*major).arg(buildMajor));
    }
    const QString versionText = stringOrEmpty(root.value(QLatin1String("version")));
    const auto version = parseVersion(versionText);
    if (!version)
        return fail(ManifestStatus::Invalid, QStringLiteral("manifest version is unparseable: '%1'").arg(versionText));
    const QJsonValue platforms = root.value(QLatin1String("platforms"));
    if (!platforms.isObject())
        return fail(ManifestStatus::Invalid, QStringLiteral("manifest has no platforms object"));
    // Tested after the common fields, so a malformed manifest is Invalid even on a platform
    // without a key.
    if (releaseKey.isEmpty())
        return fail(ManifestStatus::NotApplicable, QStringLiteral("the running platform has no release key"));
    const QJsonObject platformTable = platforms.toObject();
    // UpdateService::handleFetchResult() searches the message for "no package" and "no release
    // key" to choose its outcome, so these words must survive any rewording.
    if (!platformTable.contains(releaseKey))
        return fail(ManifestStatus::NotApplicable, QStringLiteral("no package for platform '%1'").arg(releaseKey));
    const QJsonValue entry = platformTable.value(releaseKey);
    if (!entry.isObject()) {
        return fail(ManifestStatus::NotApplicable,
            QStringLiteral("no package for platform '%1': the entry is not an object").arg(releaseKey));
    }
    const PackageInfo package = parsePackage(entry.toObject());
    // Only file and url are required; a missing size, checksum or minimum system version keeps its
    // default and does not stop the release.
    if (package.file.isEmpty() || package.url.isEmpty()) {
        return fail(ManifestStatus::NotApplicable,
            QStringLiteral("no package for platform '%1': the entry has no file or url").arg(releaseKey));
    }
    // The parsed URL serves this test only. The release keeps the text, which openDownloadPage()
    // parses again in the same mode.
    const QUrl url(package.url, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return fail(ManifestStatus::Invalid, QStringLiteral("package url is not https: '%1'").arg(package.url));

    // No check follows this point, so a Found outcome is always filled in completely.
    ReleaseInfo& release = outcome.release;
    release.major = *major;
    release.versionText = versionText;
    release.version = *version;
    release.releasedAt = stringOrEmpty(root.value(QLatin1String("releasedAt")));
    const QJsonValue mandatory = root.value(QLatin1String("mandatory"));
    // Only a JSON true counts; 1 or "true" leaves the release optional.
    release.mandatory = mandatory.isBool() && mandatory.toBool();
    const QJsonValue notes = root.value(QLatin1String("notes"));
    // The whole table is kept beside the chosen text, so that availableDetail() can pick again
    // after a language change without another fetch.
    if (notes.isObject())
        release.notes = notes.toObject();
    if (!release.notes.isEmpty())
        release.notesText = localizedNotes(release.notes, languageToken);
    release.file = package.file;
    release.bytes = package.bytes;
    release.sha256 = package.sha256;
    release.downloadUrl = package.url;
    release.minOsVersion = package.minOsVersion;
    outcome.status = ManifestStatus::Found;
    outcome.message.clear();
    return outcome;
}

} // namespace vorlane::update
