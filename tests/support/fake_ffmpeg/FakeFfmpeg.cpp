// A stand-in for ffmpeg that tests choose through VORLANE_FFMPEG_PATH. It does
// what the environment asks and nothing else:
//   FAKE_FFMPEG_LOG         file to which every run appends its arguments, one
//                           per line, then the line "#end"
// Runs with "-progress" among the arguments read FAKE_FFMPEG_<NAME>, other runs
// (probes) FAKE_FFMPEG_PROBE_<NAME>, for these names:
//   STDOUT    text written to standard output; "@@" splits it into chunks
//             written CHUNK_MS apart (default 300 ms)
//   STDOUT_FILE  a file whose bytes are written to standard output after STDOUT
//   STDERR    text written to standard error after the output
//   SLEEP_MS  pause before exiting
//   EXIT      exit code (default 0)
//   OUTPUT_SIZE  bytes written to the last argument (unless it is "-" or the
//             null device); OUTPUT_SIZES is a comma list used one entry per
//             run that writes an output, counted in FAKE_FFMPEG_LOG + ".outputs"
//   FAKE_FFMPEG_PASS_SLEEP_MS  a further pause of every run with "-pass",
//   FAKE_FFMPEG_PASS2_SLEEP_MS and of every run with "-pass 2"
// With FAKE_FFMPEG_LOG set, <NAME>_<n> (n = 1, 2, ...) stands in for <NAME> in
// the n-th run of its kind only, so that one run can differ from the others;
// while such a variable is set, progress runs and probe runs are counted apart
// in FAKE_FFMPEG_LOG + ".runs" and + ".probes".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// The kind of this run ("FAKE_FFMPEG_" or "FAKE_FFMPEG_PROBE_") and its number among runs of that kind.
std::string g_kind;
long long g_runNumber = 0;

std::string variable(const std::string& prefix, const char* name)
{
    if (prefix == g_kind && g_runNumber > 0) {
        const std::string own = prefix + name + "_" + std::to_string(g_runNumber);
        if (const char* value = std::getenv(own.c_str()))
            return std::string(value);
    }
    const std::string key = prefix + name;
    const char* value = std::getenv(key.c_str());
    return value ? std::string(value) : std::string();
}

// True when a variable of the kind names one run: "<kind><NAME>_<digits>".
bool hasPerRunVariables(const std::string& kind)
{
    for (char** entry = environ; entry && *entry; ++entry) {
        const std::string text(*entry);
        const std::string key = text.substr(0, text.find('='));
        const std::size_t last = key.rfind('_');
        if (key.compare(0, kind.size(), kind) != 0 || last == std::string::npos || last + 1 >= key.size())
            continue;
        if (key.find_first_not_of("0123456789", last + 1) == std::string::npos)
            return true;
    }
    return false;
}

// Counts this run in the counter file and answers its number (1 for the first).
long long countRun(const std::string& counterPath)
{
    long long used = 0;
    {
        std::ifstream counter(counterPath);
        counter >> used;
    }
    std::ofstream(counterPath, std::ios::trunc) << (used + 1);
    return used + 1;
}

long long number(const std::string& text, long long fallback)
{
    if (text.empty())
        return fallback;
    return std::strtoll(text.c_str(), nullptr, 10);
}

void sleepMs(long long ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

long long outputSize(const std::string& prefix, const std::string& log)
{
    const std::string sizes = variable(prefix, "OUTPUT_SIZES");
    if (sizes.empty())
        return number(variable(prefix, "OUTPUT_SIZE"), -1);
    const long long used = countRun(log + ".outputs") - 1;
    const std::vector<std::string> list = split(sizes, ",");
    const std::size_t index = std::min<std::size_t>(static_cast<std::size_t>(used), list.size() - 1);
    return number(list[index], -1);
}

} // namespace

int main(int argc, char** argv)
{
    bool progressRun = false;
    std::string pass;
    for (int i = 1; i < argc; ++i) {
        progressRun = progressRun || std::string(argv[i]) == "-progress";
        if (std::string(argv[i]) == "-pass" && i + 1 < argc)
            pass = argv[i + 1];
    }
    const std::string prefix = progressRun ? "FAKE_FFMPEG_" : "FAKE_FFMPEG_PROBE_";

    const char* log = std::getenv("FAKE_FFMPEG_LOG");
    if (log) {
        std::ofstream out(log, std::ios::app);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
        out << "#end\n";
        g_kind = prefix;
        if (hasPerRunVariables(prefix))
            g_runNumber = countRun(std::string(log) + (progressRun ? ".runs" : ".probes"));
    }

    const long long chunkMs = number(variable(prefix, "CHUNK_MS"), 300);
    const std::vector<std::string> chunks = split(variable(prefix, "STDOUT"), "@@");
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        if (i > 0)
            sleepMs(chunkMs);
        std::fwrite(chunks[i].data(), 1, chunks[i].size(), stdout);
        std::fflush(stdout);
    }
    const std::string outputFile = variable(prefix, "STDOUT_FILE");
    if (!outputFile.empty()) {
        std::ifstream in(outputFile, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        std::fflush(stdout);
    }
    const std::string errors = variable(prefix, "STDERR");
    std::fwrite(errors.data(), 1, errors.size(), stderr);
    std::fflush(stderr);

    const std::string last = argc > 1 ? std::string(argv[argc - 1]) : std::string();
    const bool writesOutput = !last.empty() && last != "-" && last != "/dev/null";
    const long long size
        = writesOutput ? outputSize(prefix, log ? std::string(log) : std::string("/tmp/fake-ffmpeg")) : -1;
    if (size >= 0) {
        std::ofstream out(last, std::ios::binary | std::ios::trunc);
        const std::string block(65536, '\0');
        for (long long left = size; left > 0; left -= static_cast<long long>(block.size()))
            out.write(block.data(), static_cast<std::streamsize>(std::min<long long>(left, block.size())));
    }

    sleepMs(number(variable(prefix, "SLEEP_MS"), 0));
    if (!pass.empty())
        sleepMs(number(variable("FAKE_FFMPEG_", "PASS_SLEEP_MS"), 0));
    if (pass == "2")
        sleepMs(number(variable("FAKE_FFMPEG_", "PASS2_SLEEP_MS"), 0));
    return static_cast<int>(number(variable(prefix, "EXIT"), 0));
}
