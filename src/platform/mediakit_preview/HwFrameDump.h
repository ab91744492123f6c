#pragma once

#include <QString>
#include <QtGlobal>

// Measurement of a mapped two-plane 8-bit (NV12) frame, for diagnosing wrong
// pictures from hardware decoding. Values that cannot be computed stay -1.
struct Nv12FrameStats
{
    double yMean = -1.0;
    double yRowDelta = -1.0;
    double uvNeutral = -1.0;
    double uvZero = -1.0;
    double interiorZero = -1.0;
    double edgeZero = -1.0;
    bool hasEdge = false;
    bool valid = false;
};

// Samples about 256 rows and columns of luma and of chroma; a pure function of the bytes.
Nv12FrameStats measureNv12Frame(const quint8* data, quint32 pitch, qint32 width, qint32 height,
    qint32 displayWidth, qint32 displayHeight);

// One of five hint texts naming the likely cause of a wrong picture.
QString classifyNv12Frame(const Nv12FrameStats& stats);

// Reads a hardware frame back and writes one statistics line. This platform has no
// hardware frames, so nothing is ever read back: always false.
bool dumpHwFrame(void* device, void* context, void* texture, quint32 slice, qint32 displayWidth,
    qint32 displayHeight, const QString& point, int path, double frameTime, qint32 decodeErrorFlags, bool corrupt);

// The statistics part of the dump line ("y_mean=… edge_zero=…") as it is printed.
QString formatNv12FrameStats(const Nv12FrameStats& stats);
