#include "services/i18n/size_format.h"

#include "services/i18n/translate.h"

#include <charconv>
#include <cmath>

namespace pm {

std::wstring formatSize(std::uint64_t bytes) {
    // The unit is chosen from the count before rounding, so 1048575 bytes read "1024.0 KB".
    double scale = 1.0;
    int decimals = 0;
    const wchar_t* unit = L"Б";
    if (bytes >= 1073741824ULL) {
        scale = std::ldexp(1.0, -30);
        decimals = 2;
        unit = L"ГБ";
    } else if (bytes >= 1048576ULL) {
        scale = std::ldexp(1.0, -20);
        decimals = 1;
        unit = L"МБ";
    } else if (bytes >= 1024ULL) {
        scale = std::ldexp(1.0, -10);
        decimals = 1;
        unit = L"КБ";
    }
    // Fixed notation that no locale touches: '.' as the decimal point, no grouping. (A stream imbued with
    // the classic locale writes the same, at several times the cost; the history renders thousands.)
    char digits[64];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, static_cast<double>(bytes) * scale,
                                                   std::chars_format::fixed, decimals);
    std::wstring text(digits, end.ptr);
    // A no-break space: wherever the text wraps (the headline, the status lines, the history), the number
    // and its unit stay on one line. Every interface face draws it as wide as a space.
    text += L'\u00A0';
    text += translateLiteral(unit);
    return text;
}

}  // namespace pm
