#pragma once

#include "support/XcbTestClient.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace vorlane::test {

// Runs the tests of this program that `filter` selects once more in a child
// process with the given environment, and fails when any of them fails.
inline void run_child_tests(const QProcessEnvironment& environment, const QString& filter)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--gtest_filter=") + filter });
    ASSERT_TRUE(child.waitForStarted(30000));
    const bool finished = child.waitForFinished(280000);
    const QByteArray output = child.readAll();
    if (!finished)
        child.kill();
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
}

// The same on a private X server, with `marker` set so the child knows it is
// one, and the extra variables given.
inline void run_child_tests_on_x11(
    const QString& filter, const QString& marker, std::initializer_list<std::pair<QString, QString>> extra = {})
{
    PrivateXServer server;
    ASSERT_TRUE(server.isRunning()) << "Xvfb did not start";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), server.display());
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    environment.insert(marker, QStringLiteral("1"));
    for (const auto& [name, value] : extra)
        environment.insert(name, value);
    run_child_tests(environment, filter);
}

} // namespace vorlane::test
