#pragma once

#include "ScriptedPlayer.h"
#include "preview/stage_media/PreviewStageMediaHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QVideoSink>

#include <memory>

// A chart folder on disk and a host whose player is scripted.
struct StageMediaFixture {
    QTemporaryDir dir;
    QPointer<ScriptedPlayer> player;
    std::unique_ptr<PreviewStageMediaHost> host;

    StageMediaFixture()
    {
        host = std::make_unique<PreviewStageMediaHost>(
            [this](QObject* parent) {
                auto* made = new ScriptedPlayer(parent);
                player = made;
                return made;
            },
            nullptr);
        writeText(QStringLiteral("maidata.txt"), "&title=t\n");
    }

    QString chart() const { return dir.filePath(QStringLiteral("maidata.txt")); }
    QString path(const QString& name) const { return dir.filePath(name); }
    void writeText(const QString& name, const QByteArray& bytes) const
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    // A picture that decodes; its format follows the suffix.
    void writeImage(const QString& name) const
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.save(path(name));
    }
    // A video as far as the names go; the scripted player never reads it.
    void writeVideo(const QString& name) const { writeText(name, "not decoded by the scripted player"); }

    // A video loaded, parked at 0 with the initial seek landed.
    void loadVideo()
    {
        writeVideo(QStringLiteral("bg.mp4"));
        host->setChartPath(chart(), QString());
        player->calls.clear();
    }
    static void spin()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

// A stand-in for a QML VideoOutput: an object with a "videoSink" property.
class FakeVideoOutput : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVideoSink* videoSink READ videoSink CONSTANT)

public:
    using QObject::QObject;
    QVideoSink* videoSink() { return &sink; }
    QVideoSink sink;
};
