// keldan-batch: runs a whole study from a study file through the commands the window uses.
#include <iostream>

#include "batch/BatchMain.h"

int main(int argc, char** argv) {
    return keldan::batch::BatchMain(argc, argv, std::cout, std::cerr);
}
