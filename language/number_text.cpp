// Number formatting and parsing.
#include "language/number_text.h"

#include <cstdlib>

namespace vantor {

std::string intToText(int value) { return std::to_string(value); }
std::string floatToText(float value) { return std::to_string(value); }
int textToInt(std::string_view text) { return std::atoi(std::string(text).c_str()); }
float textToFloat(std::string_view text) { return std::strtof(std::string(text).c_str(), nullptr); }

}  // namespace vantor
