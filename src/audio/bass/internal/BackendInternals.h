#pragma once

#include <QtGlobal>

namespace vorlane::preview_audio {

// The output device the emergency pause acts on; -1 withdraws it.
void publishEmergencyDevice(qint32 index);

// Sets the calling thread's target for BASS error codes while it lives, so that
// no line is logged on the mixing thread; puts the previous target back.
class BassErrorCapture {
public:
    explicit BassErrorCapture(int* target);
    ~BassErrorCapture();
    BassErrorCapture(const BassErrorCapture&) = delete;
    BassErrorCapture& operator=(const BassErrorCapture&) = delete;

private:
    int* m_previous;
};

} // namespace vorlane::preview_audio
