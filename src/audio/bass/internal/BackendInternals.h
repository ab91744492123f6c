#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>

namespace vorlane::preview_audio {

// The log name of the scheduler's armed action.
QString armedActionName(quint32 action);
// Milliseconds from the decode position (-1 unknown) to the armed sync position, negative once passed;
// 0 without an action, a position or a byte rate.
double armedLeadMilliseconds(std::uint64_t armedPosition, qint64 decodePosition, quint32 action, double bytesPerSecond);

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
