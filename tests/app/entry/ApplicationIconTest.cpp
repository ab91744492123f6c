#include "app/entry/ApplicationIcon.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cstring>
#include <link.h>

namespace {

// Each test runs in a process of its own: the loaded objects show what it loaded.
bool imagePluginLoaded()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/"))
                *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}

TEST(ApplicationIcon, IsTheProgramsPngReadWithoutLoadingAnyImagePlugin)
{
    ASSERT_FALSE(imagePluginLoaded()) << "loaded before the icon was made";
    const QIcon icon = vorlane::app::entry::applicationIcon();
    EXPECT_FALSE(imagePluginLoaded());

    ASSERT_FALSE(icon.isNull());
    // The same pixels as the icon Qt makes from the file itself.
    const QIcon fromFile(QStringLiteral(":/icons/app.png"));
    ASSERT_EQ(fromFile.availableSizes().size(), 1);
    const QSize size = fromFile.availableSizes().constFirst();
    EXPECT_EQ(icon.availableSizes(), QList<QSize> { size });
    EXPECT_EQ(icon.pixmap(size).toImage(), fromFile.pixmap(size).toImage());
}

} // namespace
