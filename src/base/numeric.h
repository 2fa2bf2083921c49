#pragma once

#include <QString>

namespace velmora {

// True when text, apart from leading and trailing blanks, is an optionally signed
// decimal number: digits with at most one decimal point, optionally followed by
// an exponent ("12", " -3.5 ", "1e5", ".5"). Tree keys may not read as numbers.
bool isNumericText(const QString &text);

} // namespace velmora
