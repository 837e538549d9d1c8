// Path translation: programs name files the way they were written for, with
// backslashes, drive letters and any letter case. Every file a command names
// goes through translatePath before it reaches the file system.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

// "\" becomes "/"; a leading drive letter ("C:") is dropped, making the path
// absolute; ".." is left to the kernel; a component that does not exist as
// written is looked up case-insensitively in its folder.
std::string translatePath(std::string_view path);

// Reads the whole file a program names (through translatePath) into `out`;
// false when it cannot be opened or read.
bool readWholeFile(std::string_view path, std::vector<uint8_t>& out);

// The file the running program came from: the runtime executable itself
// (bundled or not), or the Windows executable that carried the module.
// What the runtime takes from "its own" location (the program name in the
// command line, the application folder, where user libraries are found)
// refers to it. Set once by the process entry.
void setProgramFile(const std::string& path);
std::string programFile();
// programFile's folder with a trailing "/".
std::string programFolder();

}  // namespace vantor
