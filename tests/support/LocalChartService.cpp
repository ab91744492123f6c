/*
 * Plays a chart-sharing web service on a local HTTP server, with its charts, accounts, sessions
 * and uploads held in memory. Every request enters through handle(), where scripted answers come
 * before the real routes, so a test can replace any reply under the API path. Charts added by a
 * test are what list() and resource() serve. Uploading needs a session: login() checks an account,
 * stores a session and sends it as a cookie, which upload() looks up again.
 */
#include "support/LocalChartService.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QUuid>

#include <algorithm>

namespace vorlane::test {

namespace {

// baseUrl() hands this prefix to clients and handle() strips it again, so both must use the same
// constant.
const QByteArray apiPath = "/api3/api";

// An array is written as an array; any other value is taken as an object, so a plain string or
// number would come out as an empty object.
LocalHttpServer::Response json(int status, const QJsonValue& value)
{
    LocalHttpServer::Response response;
    response.status = status;
    response.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                    : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return response;
}

LocalHttpServer::Response notFound()
{
    LocalHttpServer::Response response;
    response.status = 404;
    response.body = "not found";
    response.contentType = "text/plain";
    return response;
}

// Finds the session among the request's cookies: "a=1; taviro_session=abc" gives "abc". Without
// such a cookie the result is empty.
QByteArray sessionCookie(const LocalHttpServer::Request& request)
{
    for (const QByteArray& pair : request.headers.value("cookie").split(';')) {
        const QByteArray trimmed = pair.trimmed();
        // 15 is the length of "taviro_session=".
        if (trimmed.startsWith("taviro_session="))
            return trimmed.mid(15);
    }
    return {};
}

} // namespace

LocalChartService::LocalChartService(QObject* parent)
    : QObject(parent)
{
    // The handler holds a bare pointer to this object, so it must not be called after the service
    // is gone.
    m_server.setHandler([this](const LocalHttpServer::Request& request) { return handle(request); });
}

bool LocalChartService::start(const QHostAddress& address)
{
    return m_server.listen(address);
}

QUrl LocalChartService::baseUrl() const
{
    return m_server.url(QString::fromLatin1(apiPath));
}

LocalChartService::Chart LocalChartService::sampleChart(const QString& id, const QString& title, bool withVideo)
{
    Chart chart;
    chart.id = id;
    chart.title = title;
    chart.artist = QStringLiteral("Artist of ") + title;
    chart.designer = QStringLiteral("designer");
    chart.uploader = QStringLiteral("uploader");
    chart.levels = { QStringLiteral("5"), QStringLiteral("9"), QStringLiteral("12+") };
    chart.tags = { QStringLiteral("stream") };
    // The id sets the upload time: "7" gives 10:07 and "12" gives 10:12, so list() puts higher ids
    // first. An id that is not a number counts as 0.
    chart.uploadedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).addSecs(id.toInt() * 60);
    chart.chartText = "&title=" + title.toUtf8() + "\n&artist=" + chart.artist.toUtf8()
        + "\n&lv_5=12+\n&inote_5=(120){4}1,2,3,4,\nE\n";
    chart.track = "ID3\x04" + QByteArray(2048, '\x11');
    // The track and image are a short file signature followed by filler, enough to tell them apart
    // but not to play or show them.
    chart.image = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(512, '\x22');
    // The length 12 is needed because the literal starts with zero bytes, at which a plain C
    // string would end. The literal is split because the "f" of "ftyp" would otherwise be read as
    // another hex digit of \x18. Without a video the field stays empty and resource() answers 404
    // for it.
    if (withVideo)
        chart.video = QByteArray("\x00\x00\x00\x18"
                                 "ftypmp42",
                          12)
            + QByteArray(4096, '\x33');
    return chart;
}

void LocalChartService::addChart(Chart chart)
{
    m_charts.append(std::move(chart));
}

void LocalChartService::addAccount(const QString& username, const QString& password)
{
    // Only the MD5 of the password in lower-case hex is kept, the form in which login() expects
    // the client to send it. Adding a name again replaces its password.
    m_passwordDigests.insert(username, QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex());
}

void LocalChartService::scriptPathOnce(const QByteArray& prefix, LocalHttpServer::Response response)
{
    // Used up by the first request that matches. Several entries for one prefix are answered in
    // the order they were added.
    m_onceScripts.append({ prefix, std::move(response) });
}

void LocalChartService::scriptPath(const QByteArray& prefix, LocalHttpServer::Response response)
{
    // Stays in force for every matching request. When prefixes overlap, the one added first wins,
    // so a longer prefix must be added before a shorter one.
    m_scripts.append({ prefix, std::move(response) });
}

LocalHttpServer::Response LocalChartService::handle(const LocalHttpServer::Request& request)
{
    if (!request.path.startsWith(apiPath))
        return notFound();
    // "/api3/api/maichart/list?page=2" becomes "/maichart/list?page=2". Scripts are matched
    // against this text, query included and whatever the method, so the prefix "/maichart" also
    // covers "/maichart/7/track".
    const QByteArray path = request.path.mid(apiPath.size());
    for (qsizetype i = 0; i < m_onceScripts.size(); ++i) {
        // takeAt() removes the entry while handing it over; the loop ends here, so the shifted
        // indexes do not matter.
        if (path.startsWith(m_onceScripts[i].first))
            return m_onceScripts.takeAt(i).second;
    }
    for (const auto& [prefix, scripted] : m_scripts) {
        if (path.startsWith(prefix))
            return scripted;
    }
    const QUrl url(QString::fromUtf8(path));
    // Empty parts are skipped, so doubled or trailing slashes make no difference to the routes
    // below.
    const QStringList segments = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (request.method == "GET" && segments == QStringList { QStringLiteral("maichart"), QStringLiteral("list") })
        return list(url);
    // Three segments, as in maichart/7/track, keep this apart from the two-segment list route.
    if (request.method == "GET" && segments.size() == 3 && segments[0] == QStringLiteral("maichart"))
        return resource(segments[1], segments[2]);
    if (request.method == "POST" && segments == QStringList { QStringLiteral("account"), QStringLiteral("Login") })
        return login(request);
    if (request.method == "POST" && segments == QStringList { QStringLiteral("maichart"), QStringLiteral("upload") })
        return upload(request);
    return notFound();
}

LocalHttpServer::Response LocalChartService::list(const QUrl& url) const
{
    const QUrlQuery query(url);
    // Our own rule: "uploader:" and "tag:" match a whole uploader or tag exactly;
    // otherwise every search word must occur in the title, artist, designer or uploader.
    const QString search = query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
    // An empty search has no words, and all_of() over nothing is true, so every chart matches.
    const QStringList words = search.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QList<Chart> matched;
    for (const Chart& chart : m_charts) {
        bool all = false;
        if (search.startsWith(QStringLiteral("uploader:"))) {
            // 9 is the length of "uploader:", as 4 below is that of "tag:". The rest is compared
            // with its case and spaces intact.
            all = chart.uploader == search.mid(9);
        } else if (search.startsWith(QStringLiteral("tag:"))) {
            all = chart.tags.contains(search.mid(4));
        } else {
            // The spaces between the fields keep a word from matching across two of them: title
            // "ab" and artist "cd" are not found by "bc".
            const QString text = chart.title + u' ' + chart.artist + u' ' + chart.designer + u' ' + chart.uploader;
            all = std::all_of(words.begin(), words.end(),
                [&text](const QString& word) { return text.contains(word, Qt::CaseInsensitive); });
        }
        if (all)
            matched.append(chart);
    }
    // Newest first, and before the page is cut out, so that pages follow one another in that
    // order.
    std::sort(
        matched.begin(), matched.end(), [](const Chart& a, const Chart& b) { return a.uploadedAt > b.uploadedAt; });
    // A missing or unreadable page converts to 0 and is raised to 1, as is a negative one.
    const int page = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
    QJsonArray items;
    // With a page size of 2, page 3 starts at index 4. A page past the end gives an empty array,
    // still with status 200.
    for (qsizetype i = qsizetype(page - 1) * m_pageSize; i < matched.size() && items.size() < m_pageSize; ++i) {
        const Chart& chart = matched.at(i);
        // The hash is taken over the same bytes that resource() sends as "chart", so a client can
        // compare a download with its list entry.
        items.append(QJsonObject {
            { QStringLiteral("id"), chart.id },
            { QStringLiteral("title"), chart.title },
            { QStringLiteral("artist"), chart.artist },
            { QStringLiteral("designer"), chart.designer },
            { QStringLiteral("uploader"), chart.uploader },
            { QStringLiteral("hash"),
                QString::fromLatin1(QCryptographicHash::hash(chart.chartText, QCryptographicHash::Md5).toHex()) },
            { QStringLiteral("levels"), QJsonArray::fromStringList(chart.levels) },
            { QStringLiteral("tags"), QJsonArray::fromStringList(chart.tags) },
            { QStringLiteral("timestamp"), chart.uploadedAt.toString(Qt::ISODateWithMs) },
        });
    }
    return json(200, items);
}

LocalHttpServer::Response LocalChartService::resource(const QString& id, const QString& kind) const
{
    // If two charts share an id, the one added first is served.
    const auto it = std::find_if(m_charts.begin(), m_charts.end(), [&id](const Chart& c) { return c.id == id; });
    if (it == m_charts.end())
        return notFound();
    LocalHttpServer::Response response;
    if (kind == QStringLiteral("chart")) {
        response.body = it->chartText;
        response.contentType = "text/plain; charset=utf-8";
    } else if (kind == QStringLiteral("track")) {
        response.body = it->track;
        response.contentType = "audio/mpeg";
    } else if (kind.startsWith(QStringLiteral("image"))) {
        // Any kind that begins with "image" gets these same bytes.
        response.body = it->image;
        response.contentType = "image/png";
    } else if (kind == QStringLiteral("video") && !it->video.isEmpty()) {
        response.body = it->video;
        response.contentType = "video/mp4";
    } else {
        // Also reached for "video" when the chart has none.
        return notFound();
    }
    return response;
}

LocalHttpServer::Response LocalChartService::login(const LocalHttpServer::Request& request)
{
    QHash<QByteArray, QByteArray> fields;
    // When a field name is repeated, the last part wins.
    for (const LocalHttpServer::FormPart& part : LocalHttpServer::parseMultipart(request))
        fields.insert(part.name, part.body);
    const QString username = QString::fromUtf8(fields.value("username"));
    const auto digest = m_passwordDigests.constFind(username);
    // An unknown name and a wrong password get the same answer, with status 200; a client has to
    // read "success" to see the refusal.
    if (digest == m_passwordDigests.constEnd() || *digest != fields.value("password"))
        return json(200,
            QJsonObject { { QStringLiteral("success"), false },
                { QStringLiteral("message"), QStringLiteral("Invalid user name or password") } });
    const QByteArray session = QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    // Each login adds a session of its own, so logging in again leaves the earlier cookie usable.
    m_sessions.insert(session, username);
    LocalHttpServer::Response response = json(200, QJsonObject { { QStringLiteral("success"), true } });
    // The cookie name must match the one sessionCookie() searches for.
    response.headers.append(qMakePair(QByteArray("Set-Cookie"), "taviro_session=" + session + "; Path=/; HttpOnly"));
    return response;
}

LocalHttpServer::Response LocalChartService::upload(const LocalHttpServer::Request& request)
{
    // Without a cookie the lookup uses an empty key, which login() never stores, so the request is
    // refused with 401.
    const auto session = m_sessions.constFind(sessionCookie(request));
    if (session == m_sessions.constEnd())
        return json(401,
            QJsonObject {
                { QStringLiteral("success"), false }, { QStringLiteral("error"), QStringLiteral("login required") } });
    // The upload is recorded under the session's user name with its form parts; it does not become
    // a chart that list() shows.
    m_uploads.append({ *session, LocalHttpServer::parseMultipart(request) });
    // The count already includes this upload, so the first one gets the id 90001.
    return json(200,
        QJsonObject {
            { QStringLiteral("success"), true }, { QStringLiteral("id"), QString::number(90000 + m_uploads.size()) } });
}

} // namespace vorlane::test
