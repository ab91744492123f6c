#include "editor/Child_run.h"

#include <gtest/gtest.h>

// The device-pixel cases once more at other ratios, each in a child process
// (the ratio is fixed when the application starts); RenderEnvironment checks
// that the child got the ratio.
TEST(RenderRuns, AtDevicePixelRatiosOneAndAHalfAndTwo)
{
    if (qEnvironmentVariableIsSet("VORLANE_TEST_EXPECT_RATIO"))
        GTEST_SKIP() << "already a child run";
    for (const char* ratio : { "1.5", "2" }) {
        SCOPED_TRACE(ratio);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(ratio));
        environment.insert(QStringLiteral("VORLANE_TEST_EXPECT_RATIO"), QString::fromLatin1(ratio));
        // The tests that measure in device pixels; the others assume a ratio of 1.
        vorlane::test::run_child_tests(environment,
            QStringLiteral("RenderEnvironment.*:RoundedSelection.*:ListBoxItem.*:RunLayoutCache.*:LineTextReuse.*:"
                           "DevicePixels.*"));
    }
}
