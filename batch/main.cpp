// keldan-batch: runs a whole study from a study file through the commands the window uses.
#include <signal.h>

#include <iostream>

#include "batch/BatchMain.h"
#include "resources/StringTable.h"

int main(int argc, char** argv) {
    // A closed pipe on standard output fails the write instead of killing the runner: the study
    // then ends quietly after the sections already written.
    ::signal(SIGPIPE, SIG_IGN);
    // The messages speak the locale's language; the results file stays Russian whatever it is.
    keldan::SetTextLanguage(keldan::LocaleTextLanguage());
    return keldan::batch::BatchMain(argc, argv, std::cout, std::cerr);
}
