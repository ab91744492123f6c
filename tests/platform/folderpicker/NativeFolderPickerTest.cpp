#include "platform/folderpicker/NativeFolderPicker.h"

#include "app/services/requests/UiRequestService.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The start-up installs this picker on the UI request service as it is.
static_assert(std::is_convertible_v<decltype(&vorlane::platform::pickNativeFolders),
    vorlane::UiRequestService::NativeFolderPicker>);

TEST(NativeFolderPicker, ReportsMissingPortalOnceAsFailure)
{
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus is present; the portal dialog would open";
    QObject context;
    int calls = 0;
    QList<QUrl> folders { QUrl(u"file:///x"_s) };
    QString error;
    vorlane::platform::pickNativeFolders(
        &context, nullptr, u"Pick"_s, QUrl::fromLocalFile(u"/"_s), [&](const QList<QUrl>& f, const QString& e) {
            ++calls;
            folders = f;
            error = e;
        });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(folders.isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

TEST(NativeFolderPicker, UnavailableWithoutASessionBus)
{
    if (QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "a session bus is present";
    EXPECT_FALSE(vorlane::platform::nativeFolderPickerAvailable());
}
