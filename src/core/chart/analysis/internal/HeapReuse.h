#pragma once

namespace vorlane::muri::internal {

// An analysis allocates and frees some megabytes in many small pieces. By
// default the C library hands the freed top of the heap back to the system at
// once and the next analysis faults it in again, page by page, in every
// thread's arena. This keeps up to 64 MB of freed heap for reuse and grows
// the heap in 16 MB steps; set once per process, on the first call.
void keepFreedHeapForReuse();

} // namespace vorlane::muri::internal
