#include "commands/FormCheck.h"

#include "resources/StringTable.h"

namespace keldan {
namespace {

// A field's text is quoted up to this many bytes: a number a person types is far shorter.
constexpr size_t kQuotedBytes = 60;

// The label without the " =" that stands against the field: "Rя =" names the field Rя.
std::string labelName(std::string_view label) {
    while (!label.empty() && (label.back() == '=' || label.back() == ' ')) label.remove_suffix(1);
    return std::string(label);
}

}  // namespace

std::string_view RefusalReason(FieldRefusal why) {
    switch (why) {
        case FieldRefusal::None:
            break;
        case FieldRefusal::Empty:
            return LoadString(str::FieldEmpty);
        case FieldRefusal::NoNumber:
            return LoadString(str::FieldNoNumber);
        case FieldRefusal::TrailingText:
            return LoadString(str::FieldTrailingText);
        case FieldRefusal::Hexadecimal:
            return LoadString(str::FieldHexadecimal);
        case FieldRefusal::NotFinite:
            return LoadString(str::FieldNotFinite);
        case FieldRefusal::TooLarge:
            return LoadString(str::FieldTooLarge);
        case FieldRefusal::Underflow:
            return LoadString(str::FieldUnderflow);
    }
    return {};
}

std::string QuotedFieldText(std::string_view text) {
    bool cut = false;
    if (text.size() > kQuotedBytes) {
        size_t end = kQuotedBytes;
        // Back to the first byte of a UTF-8 sequence, so no character is split.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text = text.substr(0, end);
        cut = true;
    }
    std::string out;
    for (const char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? ' ' : c;
    if (cut) out += "...";
    return out;
}

std::optional<RefusedField> FirstRefusedField(const Form& opened, const Form& answered) {
    for (const FormField& f : answered.fields) {
        if (!f.enabled) continue;
        const FormField* shown = opened.field(f.id);
        if (shown != nullptr && shown->text == f.text) continue;
        const FieldReading r = ReadField(f.text);
        if (r.stored()) continue;
        const std::string format(LoadString(str::FieldRefused));
        return RefusedField{
            f.id, r.refusal,
            FormatC(format.c_str(), labelName(f.label).c_str(), QuotedFieldText(f.text).c_str(),
                    std::string(RefusalReason(r.refusal)).c_str())};
    }
    return std::nullopt;
}

}  // namespace keldan
