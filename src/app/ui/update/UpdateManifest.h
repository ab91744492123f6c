#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorlane::update {

// A release number by Semantic Versioning 2.0.0; build metadata is dropped.
struct SemanticVersion {
    int major = 0;
    int minor = 0;
    int patch = 0;
    QStringList preRelease;
};

struct PackageInfo {
    QString file;
    qint64 bytes = 0;
    QString sha256;
    QString url;
    QString minOsVersion;
};

struct ReleaseInfo {
    int major = 0;
    QString versionText;
    SemanticVersion version;
    QString releasedAt;
    bool mandatory = false;
    QString notesText;
    QJsonObject notes;
    QString file;
    qint64 bytes = 0;
    QString sha256;
    QString downloadUrl;
    QString minOsVersion;
};

enum class ManifestStatus { Found = 0, NotApplicable = 1, Invalid = 2 };

struct ManifestOutcome {
    ManifestStatus status = ManifestStatus::Invalid;
    QString message;
    ReleaseInfo release;
};

// No value when the text is not a version ("2.1", "02.1.0", "2.1.0-").
std::optional<SemanticVersion> parseVersion(const QString& text);

// -1, 0 or +1 by Semantic Versioning precedence.
int compareVersions(const SemanticVersion& a, const SemanticVersion& b);

// Release key of the running system ("linux-x64", "windows-arm64", ...), or empty.
QString runningPlatformKey();

// Release key for an operating system and processor architecture as Qt names them.
QString platformKeyFor(const QString& osType, const QString& cpuArchitecture);

ManifestOutcome parseManifest(const QByteArray& bytes, int buildMajor, const QString& releaseKey,
    const QString& languageToken);

PackageInfo parsePackage(const QJsonObject& package);

// Release notes for a UI language token ("zh_CN", "ja", "en_US", ...), falling back to English.
QString localizedNotes(const QJsonObject& notes, const QString& languageToken);

} // namespace vorlane::update
