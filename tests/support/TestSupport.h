#pragma once

#include <QString>
#include <QStringList>
#include <QTranslator>

namespace vorlane::test {

// How long a test waits for a window to appear, be exposed or take the focus:
// a window manager and a software renderer on a busy machine may take far
// longer than Qt's default five seconds.
inline constexpr int kWindowWaitMs = 30000;

// Runnable threads per core over the last minute, at least 1: on a loaded
// machine the interface thread gets only a share of a core, and a bound on
// time scales with it.
double machineLoadFactor();

// Whether the code under test was compiled with optimisation. Bounds on time
// are those of an optimised build; a build without it (Debug, coverage) runs
// several times slower, so such bounds are checked only here.
constexpr bool optimisedBuild()
{
#if defined(__OPTIMIZE__)
    return true;
#else
    return false;
#endif
}

// A wait for the program that takes `idleMs` at most on an idle machine,
// stretched by machineLoadFactor() on a busy one. Only for waits that end as
// soon as what they wait for happens, never for a bound the program must meet.
int loadScaledMs(int idleMs);

// Folder of the real community charts, or empty when it is not beside the clone.
QString chartsDir();

// Chart folders (each with a maidata.txt) below chartsDir(), sorted by name.
QStringList communityChartFolders();

// Whole file as bytes; fails the current test when it cannot be read.
QByteArray readFileBytes(const QString& path);

// Writes bytes to a file, creating its folder; fails the current test on error.
void writeFileBytes(const QString& path, const QByteArray& bytes);

// A silent 16-bit mono PCM WAV file of the given length.
QByteArray silentWaveBytes(double seconds, int sampleRate = 8000);

// Shows the first differing line of two texts, for readable golden-file failures.
QString firstDifference(const QString& expected, const QString& actual);

// A DISPLAY value (":<n>") that no X server serves: neither its lock file nor
// its socket exists, in a range far above the numbers servers take.
QString unservedXDisplay();

// The program's own translation catalogue of `language` (":/i18n/en_US.qm" and
// so on, linked in with vorlane_ui_settings), installed while this lives, so a
// test reads the texts a user reads. Fails the current test when it is missing.
class ScopedCatalogue {
public:
    explicit ScopedCatalogue(const QString& language = QStringLiteral("en_US"));
    ~ScopedCatalogue();
    ScopedCatalogue(const ScopedCatalogue&) = delete;
    ScopedCatalogue& operator=(const ScopedCatalogue&) = delete;

private:
    QTranslator m_translator;
    bool m_installed = false;
};

} // namespace vorlane::test

// Skips the current test when the community charts are not available.
#define VORLANE_REQUIRE_CHARTS()                                                          \
    do {                                                                                  \
        if (::vorlane::test::chartsDir().isEmpty())                                       \
            GTEST_SKIP() << "community charts folder not found; set VORLANE_CHARTS_DIR"; \
    } while (false)
