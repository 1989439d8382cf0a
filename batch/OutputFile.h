#pragma once

#include <string>
#include <string_view>

namespace keldan::batch {

// One output file of the batch runner (the table's CSV, the figures, the frequency responses,
// the sweep's rows), written whole or not at all.
//
// A regular file, or a file not there yet, is written to a temporary file beside it that
// replaces it only when whole and on the disk: a failure leaves the earlier file as it was.
// Anything else — a pipe, a terminal, a device such as /dev/null, and a path that names a
// descriptor of the process (/dev/stdout, /dev/fd/N, /proc/self/fd/N) — is written in place
// and never replaced; a regular file behind such a descriptor is appended to. A regular file
// that may not be written is not replaced.
//
// A write that fails, a full device included, is a failure with the system's reason.
class OutputFile {
  public:
    explicit OutputFile(std::string path) : path_(std::move(path)) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool open(std::string& error);
    bool write(std::string_view text, std::string& error);
    // Syncs, closes and puts the new file in place of the old one.
    bool commit(std::string& error);

  private:
    bool fail(const char* what, int reason, std::string& error);

    std::string path_;
    std::string target_;     // what the temporary file replaces
    std::string temporary_;  // empty when the output is written in place
    int fd_ = -1;
};

// Writes a whole output file; false with a message naming the file and the system's reason.
bool WriteOutputFile(const std::string& path, std::string_view text, std::string& error);

}  // namespace keldan::batch
