// The string module's commands as native functions: arguments are borrowed
// texts (the command adapter releases the program's values), results new texts.
#pragma once
#include <string>

namespace vantor::strings {

std::string String(const std::string& s, int repeat);
std::string Left(const std::string& s, int count);
std::string Right(const std::string& s, int count);
std::string Replace(const std::string& s, const std::string& from, const std::string& to);
int Instr(const std::string& s, const std::string& find, int from);
std::string Mid(const std::string& s, int start, int count);
std::string Upper(const std::string& s);
std::string Lower(const std::string& s);
std::string Trim(const std::string& s);
std::string LSet(const std::string& s, int size);
std::string RSet(const std::string& s, int size);
std::string Chr(int ascii);
int Asc(const std::string& s);
int Len(const std::string& s);
std::string Hex(int value);
std::string Bin(int value);
std::string CurrentDate();
std::string CurrentTime();

}  // namespace vantor::strings
