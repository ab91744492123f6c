#pragma once

#include "app/ui/commands/CommandService.h"
#include "support/LocalHttpServer.h"
#include "ui/document/DocumentModelHarness.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace vorlane::test {

// The real document model on a temporary chart folder with its command
// service, whose questions are answered yes, exposed to QML as
// `testDocument` and `testCommands`.
struct ChartSession {
    explicit ChartSession(QQmlEngine& engine)
    {
        engine.rootContext()->setContextProperty(QStringLiteral("testDocument"), document.model.get());
        engine.rootContext()->setContextProperty(QStringLiteral("testCommands"), &commands);
    }

    DocumentModelHarness document { false };
    ui::CommandService commands { document.model.get(),
        [](std::function<void(bool)> answer) {
            answer(true);
            return true;
        },
        &document.requests };
};

// A picture served by the local test server and the markup that would fetch
// it, for cases that show other people's texts: the server must see no request.
struct ServedPicture {
    ServedPicture()
    {
        listening = server.listen();
        LocalHttpServer::Response png;
        png.contentType = "image/png";
        png.body = "not a picture";
        server.setResponse("/x.png", png);
        markup = QStringLiteral("<img src='%1'>").arg(server.url(QStringLiteral("/x.png")).toString());
    }

    LocalHttpServer server;
    bool listening = false;
    QString markup;
};

} // namespace vorlane::test
