// What the boot costs: the CPU time (user and system) of `skewer --headless --frames 1` from start
// to exit, the median of RUNS runs (default 7), printed as one JSON line. CPU time rather than wall
// time, so that other work on a shared machine changes the figure little. Goal: under 60 ms.
// bench-boot [RUNS]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

/// CPU milliseconds of one run, or a negative number when it did not run or failed.
double OneRun(const std::string& dataDir) {
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stderr) == nullptr) _exit(127);
        execl(SKEWER_BENCH_PROGRAM, SKEWER_BENCH_PROGRAM, "--headless", "--frames", "1", "--data-dir", dataDir.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    if (runs <= 0) {
        std::fprintf(stderr, "bench-boot: RUNS must be a positive number, got '%s'\n", argv[1]);
        return 2;
    }
    char dir[] = "/tmp/skewer-bench-boot-XXXXXX";
    if (!mkdtemp(dir)) {
        std::fprintf(stderr, "bench-boot: cannot make a temporary data folder\n");
        return 1;
    }
    std::vector<double> ms;
    // The first run writes the fresh save; it is timed like the others, as a player's first start.
    for (int i = 0; i < runs; ++i) {
        const double run = OneRun(dir);
        if (run < 0) {
            std::fprintf(stderr, "bench-boot: %s --headless --frames 1 failed\n", SKEWER_BENCH_PROGRAM);
            return 1;
        }
        ms.push_back(run);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "{\"bench\": \"boot\", \"runs\": %d, \"boot_ms\": %.1f, \"boot_ms_min\": %.1f, \"boot_ms_max\": %.1f}\n", runs,
        sorted[sorted.size() / 2], sorted.front(), sorted.back());
    return 0;
}
