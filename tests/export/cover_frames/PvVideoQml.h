#pragma once

#include <QQmlEngine>
#include <QQuickItem>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

namespace vorlane::test {

// An engine with the program's import paths that creates "CoverPvVideo.qml"
// from the intro resources and records every QML warning.
class PvVideoQml {
public:
    PvVideoQml();
    ~PvVideoQml();

    // Null (and a test failure) when it does not load.
    QQuickItem* create(const QVariantMap& properties);
    QStringList warnings() const { return m_warnings; }
    QQmlEngine& engine() { return *m_engine; }

private:
    std::unique_ptr<QQmlEngine> m_engine;
    QStringList m_warnings;
};

inline const QUrl kCoverPvVideoUrl{ QStringLiteral("qrc:/intro/qml/CoverPvVideo.qml") };

} // namespace vorlane::test
