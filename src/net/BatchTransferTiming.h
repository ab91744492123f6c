#pragma once

namespace vorlane::net {

// The waits and limits of the batch transfer workers and of
// `downloadNetResource`; tests shorten them, the program keeps these.
// Set before a worker starts; read on the worker's thread.
struct BatchTransferTiming {
    int downloadPollMs = 25; // cancel polling of a download and the step of the download worker's pauses
    int downloadLimitMs = 60000; // one resource download
    int uploadPollMs = 100; // cancel polling of the upload worker, ten steps to a countdown second
    int uploadReplyLimitMs = 90000; // one sign-in or upload reply
    int uploadSpacingSeconds = 5; // the countdown between two uploads
    int defaultRetryAfterSeconds = 60; // a rate limit without a readable Retry-After
};

BatchTransferTiming& batchTransferTiming();

} // namespace vorlane::net
