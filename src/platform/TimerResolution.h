#pragma once

// The system timer period. Linux timers are already as fine as a millisecond,
// so a request and its release change nothing and always succeed (result 0).
namespace vorlane::platform {

int requestSystemTimerPeriod(int milliseconds);
int releaseSystemTimerPeriod(int milliseconds);

} // namespace vorlane::platform
