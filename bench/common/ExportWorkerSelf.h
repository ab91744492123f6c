#pragma once

// For benchmarks that are their own export worker: the host starts this
// program with "--export-video-worker", and a static initializer of the
// benchmark plays the worker before main runs.

#include <ctime>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

// True when the process was started with "--export-video-worker".
inline bool startedAsExportWorker()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(std::string("--export-video-worker\0", 22)) != std::string::npos;
}

// Reads the host's payload to its end.
inline void drainStandardInput()
{
    char buffer[4096];
    while (::read(0, buffer, sizeof(buffer)) > 0) { }
}

// CPU seconds the calling thread has used.
inline double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}
