#pragma once

namespace vorlane {

// The program allocates and frees some megabytes in many small pieces on every
// analysis of the chart. By default the C library hands the freed top of the
// heap back to the system at once, and the next run faults it in again page by
// page in every thread's arena. This keeps up to 64 MB of freed heap for reuse
// and grows the heap in 16 MB steps. Threads share two arenas: with one per
// thread, every worker of the analysis kept its own freed pieces and the
// editor's peak held over a hundred megabytes of them on a large chart. Set
// once per process, at start, before any thread exists.
void keepFreedHeapForReuse();

// Hands the freed pages of every thread's arena back to the system now. Kept
// for the few moments where much was just freed in one thread and more is
// about to be taken in others; it walks the whole heap.
void releaseFreedHeap();

} // namespace vorlane
