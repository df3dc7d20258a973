// A level's headless load, repeated: each sample a fresh game that loads the home menu, runs one
// frame and then loads the level, as the start-up figures do. For comparing two builds side by side
// (min/median/max of many samples), not a figure of its own. The samples share a data folder, so
// all but the first of each level are later starts; with --fresh each has a new one (first starts).
//   bench_loadloop [--runs N] [--levels 2,12,21] [--fresh]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "GameHarness.h"

using namespace tv;

int main(int argc, char** argv) {
    int runs = 15;
    std::vector<int> levels = {2, 12, 21};
    bool fresh = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (a == "--fresh") {
            fresh = true;
        } else if (a == "--levels" && i + 1 < argc) {
            levels = bench::parseList(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: bench_loadloop [--runs N] [--levels 2,12,21] [--fresh]\n");
            return 2;
        }
    }
    const std::string dir = (std::filesystem::temp_directory_path() / ("tv-loadloop-" + std::to_string(::getpid()))).string();
    std::vector<std::vector<double>> ms(levels.size());
    for (int i = 0; i < runs; ++i)
        for (size_t l = 0; l < levels.size(); ++l) {
            if (fresh) std::filesystem::remove_all(dir);
            std::string error;
            const double t = bench::timeLevelLoad(dir, levels[l], error);
            if (t < 0) {
                std::fprintf(stderr, "%s\n", error.c_str());
                return 1;
            }
            ms[l].push_back(t);
        }
    std::filesystem::remove_all(dir);
    for (size_t l = 0; l < levels.size(); ++l)
        std::printf("loadloop.L%d: min %.2f median %.2f max %.2f ms\n", levels[l], bench::percentile(ms[l], 0),
                    bench::median(ms[l]), bench::percentile(ms[l], 1));
    return 0;
}
