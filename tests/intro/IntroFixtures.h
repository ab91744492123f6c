#pragma once

#include <QString>
#include <QVariantMap>

namespace vorlane::test {

// The banner template as the program ships it.
QVariantMap shippedBannerTemplate();

// A jacket picture of our own, 600 × 600, written into `folder`; its path.
QString writeJacket(const QString& folder);

// Banner texts of a MASTER chart with the given level and title.
QVariantMap bannerTrack(
    const QString& level = QStringLiteral("13+"), const QString& title = QStringLiteral("Glass Orbit"));

} // namespace vorlane::test
