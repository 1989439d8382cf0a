/*
 * Converts UTF-8 text to CP866 all or nothing: one bad character discards the bytes gathered so
 * far.
 */
#include "report/Cp866.h"

namespace keldan {

std::optional<std::string> EncodeCp866(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // DecodeUtf8 advances i, so the loop header has no step.
        const long cp = cp866_detail::DecodeUtf8(utf8, i);
        const int byte = cp < 0 ? -1 : Cp866Byte(static_cast<char32_t>(cp));
        if (byte < 0) return std::nullopt;
        out.push_back(static_cast<char>(byte));
    }
    return out;
}

}  // namespace keldan
