// The local stand-in for the chart-sharing service, for manual runs and
// screenshots: `vorlane_local_chart_service [port] [--slow-video]
// [--upload-trouble]` serves a few sample charts and the account "demo" /
// "demo" until it is stopped. With --slow-video the videos are large and
// stream slowly, so a download stays in progress long enough to be looked at.
// With --upload-trouble the first upload is refused as too large and the
// second is rate limited for a minute, so both show on the upload page.
#include "support/LocalChartService.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    vorlane::test::LocalChartService service;
    for (int i = 1; i <= 12; ++i) {
        vorlane::test::LocalChartService::Chart chart = vorlane::test::LocalChartService::sampleChart(
            QString::number(1000 + i), QStringLiteral("Sample song %1").arg(i), i % 3 == 0);
        chart.designer = QStringLiteral("Designer %1").arg(QChar(u'A' + (i % 5)));
        if (i % 4 == 1)
            chart.artist = QStringLiteral("The long-named ensemble of sample song %1 and friends").arg(i);
        service.addChart(chart);
    }
    service.addAccount(QStringLiteral("demo"), QStringLiteral("demo"));
    if (arguments.contains(QStringLiteral("--slow-video"))) {
        vorlane::test::LocalHttpServer::Response video;
        video.body = QByteArray(64 << 20, '\x33');
        video.contentType = "video/mp4";
        video.chunkBytes = 16 * 1024;
        video.chunkDelayMs = 50;
        for (int i = 1; i <= 12; ++i)
            service.scriptPath("/maichart/" + QByteArray::number(1000 + i) + "/video", video);
    }
    if (arguments.contains(QStringLiteral("--upload-trouble"))) {
        vorlane::test::LocalHttpServer::Response tooLarge;
        tooLarge.status = 413;
        tooLarge.body = R"({"success": false, "error": "too large"})";
        service.scriptPathOnce("/maichart/upload", tooLarge);
        vorlane::test::LocalHttpServer::Response limited;
        limited.status = 429;
        limited.body = R"({"success": false, "error": "slow down"})";
        limited.headers.append({ QByteArray("Retry-After"), QByteArray("60") });
        service.scriptPathOnce("/maichart/upload", limited);
    }
    quint16 port = 0;
    for (const QString& argument : arguments)
        if (!argument.startsWith(u'-'))
            port = argument.toUShort();
    if (!service.server().listen(QHostAddress::LocalHost, port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("VORLANE_NET_BASE_URL=%s\n", service.baseUrl().toString().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
