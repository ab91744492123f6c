#pragma once

#include "support/LocalHttpServer.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>

namespace vorlane::test {

// Our own stand-in for the chart-sharing service, over LocalHttpServer, speaking
// its endpoints under "/api3/api": the chart list (with a search rule of its
// own), chart resources, "account/Login" and "maichart/upload". Charts are
// fixtures made at run time; failures and delays can be scripted per path.
class LocalChartService : public QObject {
public:
    struct Chart {
        QString id;
        QString title;
        QString artist;
        QString designer;
        QString uploader;
        QStringList levels;
        QStringList tags;
        QDateTime uploadedAt;
        QByteArray chartText;
        QByteArray track;
        QByteArray image;
        QByteArray video; // empty: the chart has none (404)
    };
    struct Upload {
        QString username;
        QList<LocalHttpServer::FormPart> parts;
    };

    explicit LocalChartService(QObject* parent = nullptr);

    bool start(const QHostAddress& address = QHostAddress::LocalHost);
    QUrl baseUrl() const; // ends in "/api3/api"
    LocalHttpServer& server() { return m_server; }
    const LocalHttpServer& server() const { return m_server; }

    // A chart with generated resources: a chart text naming its title, a few
    // bytes that begin like an MP3, an image and, when asked, a video.
    static Chart sampleChart(const QString& id, const QString& title, bool withVideo = false);
    void addChart(Chart chart);
    void addAccount(const QString& username, const QString& password);
    // Answers every request whose path (below "/api3/api", query included) starts with `prefix`.
    void scriptPath(const QByteArray& prefix, LocalHttpServer::Response response);
    // Answers the next request whose path starts with `prefix`, once; one-shot
    // answers are used in the order they were given, before the lasting ones.
    void scriptPathOnce(const QByteArray& prefix, LocalHttpServer::Response response);
    void clearScripts()
    {
        m_scripts.clear();
        m_onceScripts.clear();
    }
    // Every request that reached the service, with its headers and arrival time.
    const QList<LocalHttpServer::Request>& requests() const { return m_server.requests(); }
    // The requests whose path ends with `suffix`, in arrival order.
    QList<LocalHttpServer::Request> requestsTo(const QByteArray& suffix) const
    {
        QList<LocalHttpServer::Request> found;
        for (const LocalHttpServer::Request& r : requests()) {
            if (r.path.endsWith(suffix))
                found << r;
        }
        return found;
    }
    // Charts per list page.
    void setPageSize(int size) { m_pageSize = size; }
    const QList<Upload>& uploads() const { return m_uploads; }

private:
    LocalHttpServer::Response handle(const LocalHttpServer::Request& request);
    LocalHttpServer::Response list(const QUrl& url) const;
    LocalHttpServer::Response resource(const QString& id, const QString& kind) const;
    LocalHttpServer::Response login(const LocalHttpServer::Request& request);
    LocalHttpServer::Response upload(const LocalHttpServer::Request& request);

    LocalHttpServer m_server;
    QList<Chart> m_charts;
    QHash<QString, QByteArray> m_passwordDigests; // user name -> lower-case hex MD5
    QHash<QByteArray, QString> m_sessions; // cookie value -> user name
    QList<QPair<QByteArray, LocalHttpServer::Response>> m_scripts;
    QList<QPair<QByteArray, LocalHttpServer::Response>> m_onceScripts;
    QList<Upload> m_uploads;
    int m_pageSize = 30;
};

} // namespace vorlane::test
