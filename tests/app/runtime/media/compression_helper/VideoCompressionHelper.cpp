// A process of its own that compresses one background video, so that a test
// can kill it during the run:
//   vorlane_video_compression_helper <ffmpeg> <video>
// prints "status=<n>" when the run ends (the fake ffmpeg's variables come from
// the environment).

#include "app/runtime/media/compression/VideoCompression.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const vorlane::media::VideoCompressionResult result = vorlane::media::compressVideoToTargetSize(
        { arguments.at(1), arguments.at(2) }, std::make_shared<std::atomic_bool>(false), {});
    std::printf("status=%d\n", int(result.status));
    return 0;
}
