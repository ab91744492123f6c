#pragma once

#include <thread>

namespace vorlane::app::entry {

// Loads and starts the OpenGL driver on a helper thread. A process's first
// OpenGL context pays for that (with a software rasteriser, also for starting
// its threads); the scene graph makes one when the first window is built. Made
// early in the start-up, the helper's context takes that cost while the
// interface thread builds the services and the shell. Nothing is started unless
// the windows draw with OpenGL. The destructor waits for the helper.
class GraphicsDriverWarmup {
public:
    GraphicsDriverWarmup();
    ~GraphicsDriverWarmup();
    GraphicsDriverWarmup(const GraphicsDriverWarmup&) = delete;
    GraphicsDriverWarmup& operator=(const GraphicsDriverWarmup&) = delete;


private:
    std::thread m_thread;
};

} // namespace vorlane::app::entry
