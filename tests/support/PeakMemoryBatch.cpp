// keldan-batch that tells, as its last line on standard error, the most memory it held resident
// (the kernel's VmHWM): the memory tests run a sweep through it and hold the figure to a bound.
#include <fstream>
#include <iostream>
#include <string>

#include "batch/BatchMain.h"

int main(int argc, char** argv) {
    const int code = keldan::batch::BatchMain(argc, argv, std::cout, std::cerr);
    std::cout.flush();
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) std::cerr << line << "\n";
    return code;
}
