/*
 * Gives document tests a chart text, two file helpers and a rig that builds a session host over
 * its own state, workspace and request service. Signal connections carry workspace changes into
 * the host and collect the notices that are asked for, while a hook counts settings saves. A test
 * acts on the workspace or the host and then reads the effects from the rig's fields.
 */
#pragma once

#include "app/runtime/document/DocumentSessionHost.h"
#include "app/services/requests/UiRequestService.h"
#include "app/services/workspace/ChartWorkspace.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace vorlane::test {

inline const QString kChartText = QStringLiteral("&title=Song\n&artist=Someone\n&des=Maker\n&first=0\n&wholebpm=120\n&"
                                                 "lv_4=10\n&des_4=Maker\n&inote_4=(120){4}1,2,3,4,\nE\n"
                                                 "&lv_5=12\n&des_5=Maker\n&inote_5=(120){4}5,6,7,8,\nE\n");

// One runtime's document session over a real workspace and request service,
// wired as the session wires it (the workspace's change reaches the host).
struct DocumentRig {
    explicit DocumentRig(runtime::DocumentSessionHooks hooks = {})
    {
        // Replaces a persistSettings passed in by the caller, and must come before the hooks are
        // handed to the host.
        hooks.persistSettings = [this] { ++settingsSaves; };
        host = std::make_unique<runtime::DocumentSessionHost>(&state, &workspace, &requests, hooks);
        state.freeTabChoice = true;
        QObject::connect(&workspace, &ChartWorkspace::changed, host.get(), [this] { host->notifyWorkspaceChanged(); });
        QObject::connect(&requests, &UiRequestService::noticeRequested, host.get(),
            [this](const QString& id, const QVariantMap& notice) {
                notices.append({ id, notice });
            });
    }

    runtime::DocumentSessionState state;
    ChartWorkspace workspace;
    UiRequestService requests;
    // Declared after the three objects it points to, so it is destroyed before them.
    std::unique_ptr<runtime::DocumentSessionHost> host;
    int settingsSaves = 0;
    QList<QPair<QString, QVariantMap>> notices;
};

inline void writeText(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // On failure this leaves the helper but not the calling test, which runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace vorlane::test
