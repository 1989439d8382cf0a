#include "ui/MessageText.h"

namespace keldan::ui {

QString MessageText(std::string_view text) {
    QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // A text that ends its last line would leave an empty line above the buttons.
    while (s.endsWith(QLatin1Char('\n'))) s.chop(1);
    return s;
}

}  // namespace keldan::ui
