#pragma once

// Properties every drive record and every results-file section must have, whatever study made
// them: shared by the random studies, the long-use test and the fuzz targets.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "core/DriveState.h"

namespace keldan::testing {

// Applies `check` to every float of a struct made of floats only.
template <typename Floats, typename Check>
bool EachFloat(const Floats& floats, const char* group, Check check) {
    static_assert(sizeof(Floats) % sizeof(float) == 0);
    float f[sizeof(Floats) / sizeof(float)];
    std::memcpy(f, &floats, sizeof f);
    for (size_t i = 0; i < sizeof f / sizeof f[0]; ++i)
        if (!check(f[i], group, i)) return false;
    return true;
}

// Empty when every stored real of the record is finite; else which one is not.
inline std::string NonFiniteField(const DriveState& s) {
    std::string which;
    auto finite = [&](float v, const char* group, size_t i) {
        if (std::isfinite(v)) return true;
        which = std::string(group) + "[" + std::to_string(i) + "] = " + std::to_string(v);
        return false;
    };
    if (!EachFloat(s.params, "params", finite) || !EachFloat(s.regs, "regs", finite) ||
        !EachFloat(s.design, "design", finite) ||
        !EachFloat(s.integration, "integration", finite) || !EachFloat(s.gains, "gains", finite))
        return which;
    for (int r = 0; r < kResultRows; ++r)
        if (!EachFloat(s.table[r], ("table row " + std::to_string(r)).c_str(), finite))
            return which;
    return {};
}

// Empty when every column of the row is finite; else which one is not.
inline std::string NonFiniteRow(const ResultRow& row) {
    std::string which;
    EachFloat(row, "column", [&](float v, const char* group, size_t i) {
        if (std::isfinite(v)) return true;
        which = std::string(group) + " " + std::to_string(i) + " = " + std::to_string(v);
        return false;
    });
    return which;
}

// Empty when `bytes` is one well-formed section of the results file numbered `number` with
// `tables` tables of 100 numbered rows: the heading, CR LF line ends only, the bytes of our
// CP866 texts only (ASCII, Cyrillic letters), no "nan" or "inf" anywhere. Else the first fault.
inline std::string SectionFault(std::string_view bytes, int number, int tables) {
    // "\n\n\n\n\n%31cBapиaнт %3d\n\n\n" in CP866 with CR LF: the Latin B, a, p and the Cyrillic
    // и, a (Latin), н, т.
    char heading[96];
    std::snprintf(heading, sizeof heading,
                  "\r\n\r\n\r\n\r\n\r\n%31cBap\xA8"
                  "a\xAD\xE2 %3d\r\n\r\n\r\n",
                  ' ', number);
    if (bytes.substr(0, std::strlen(heading)) != heading)
        return "no heading numbered " + std::to_string(number);
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            return "CR without LF at " + std::to_string(i);
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            return "LF without CR at " + std::to_string(i);
        const bool text = (c >= 0x20 && c < 0x7F) || c == '\r' || c == '\n' ||
                          (c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1);
        if (!text) return "byte " + std::to_string(c) + " at " + std::to_string(i);
    }
    std::string lower(bytes);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    for (const char* bad : {"nan", "inf"})
        if (lower.find(bad) != std::string::npos) return std::string("\"") + bad + "\" in the text";
    // The rows: lines "%3d  t = ", numbered 1 to 100 in every table.
    int expected = 1, rows = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string_view::npos;
         at = bytes.find("\r\n", at + 2)) {
        const std::string_view line = bytes.substr(at + 2, 12);
        if (line.size() < 9 || line.substr(3, 6) != "  t = ") continue;
        const int n = std::atoi(std::string(line.substr(0, 3)).c_str());
        if (n != expected)
            return "row " + std::to_string(n) + " where " + std::to_string(expected) + " was due";
        expected = expected == kResultRows ? 1 : expected + 1;
        ++rows;
    }
    if (rows != tables * kResultRows)
        return std::to_string(rows) + " rows for " + std::to_string(tables) + " tables";
    return {};
}

// The tables a section of this configuration holds.
inline int SectionTables(const DriveState& s) {
    return 1 + (s.config.ElasticLoadOn ? 1 : 0) + (s.config.PosLoopOn ? 1 : 0);
}

}  // namespace keldan::testing
