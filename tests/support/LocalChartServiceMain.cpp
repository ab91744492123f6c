// The local stand-in for the chart-sharing service, for manual runs and
// screenshots: `vorlane_local_chart_service [port]` serves a few sample charts
// and the account "demo" / "demo" until it is stopped.
#include "support/LocalChartService.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    vorlane::test::LocalChartService service;
    for (int i = 1; i <= 12; ++i)
        service.addChart(vorlane::test::LocalChartService::sampleChart(
            QString::number(1000 + i), QStringLiteral("Sample song %1").arg(i), i % 3 == 0));
    service.addAccount(QStringLiteral("demo"), QStringLiteral("demo"));
    const quint16 port = argc > 1 ? quint16(QByteArray(argv[1]).toUShort()) : 0;
    if (!service.server().listen(QHostAddress::LocalHost, port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("VORLANE_NET_BASE_URL=%s\n", service.baseUrl().toString().toUtf8().constData());
    std::fflush(stdout);
    return app.exec();
}
