#pragma once

#include <QString>

#include <cstdint>

namespace vorlane::diag {

// The GUI thread's declared long-running phase, as the hang watchdog sees it.
struct GuiActivePhaseState {
    bool active = false;
    QString name;
    QString detail;
    std::int64_t startMs = 0;
    std::uint64_t generation = 0;
};

// Marks a long GUI-thread operation for its lifetime, so a hang inside it is reported
// with its name. Inert unless the watchdog is installed; nests (the enclosing phase
// becomes current again when an inner one ends).
class GuiActivePhaseScope {
public:
    GuiActivePhaseScope(const char* name, QString detail = QString());
    ~GuiActivePhaseScope();
    GuiActivePhaseScope(const GuiActivePhaseScope&) = delete;
    GuiActivePhaseScope& operator=(const GuiActivePhaseScope&) = delete;

private:
    const char* name_;
    bool entered_ = false;
    GuiActivePhaseState saved_;
    std::uint64_t generation_ = 0;
};

// Copy of the current phase (for the watchdog and tests).
GuiActivePhaseState currentGuiActivePhase();

} // namespace vorlane::diag
