// Numbers as text, the one way the whole runtime writes and reads them: decimal
// integers, the six-significant-digit float format, and the parsing grammars.
#pragma once
#include <string>
#include <string_view>

namespace vantor {

std::string intToText(int value);
std::string floatToText(float value);
int textToInt(std::string_view text);
float textToFloat(std::string_view text);

}  // namespace vantor
