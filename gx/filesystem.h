// gxFileSystem: the thin layer under the file and directory commands, and gxDir,
// one directory listing whose handle the program holds.
#pragma once
#include <cstdint>
#include <string>

#include "core/handles.h"

namespace vantor {

class gxDir;

class gxFileSystem {
public:
    gxFileSystem();
    ~gxFileSystem();  // closes every listing still open

    bool createDir(const std::string& path);
    bool deleteDir(const std::string& path);
    bool deleteFile(const std::string& path);
    bool copyFile(const std::string& source, const std::string& target);
    bool setCurrentDir(const std::string& path);
    // The current folder with a trailing "/"; "" when it cannot be known.
    std::string currentDir();
    // Low 32 bits of the size; 0 for a folder or nothing. Wildcards take the first match.
    int fileSize(const std::string& path);
    // 0 nothing, 1 file, 2 folder.
    int fileType(const std::string& path);

    // A listing of the folder, "." and ".." included, or null when it cannot be read.
    gxDir* openDir(const std::string& path);
    gxDir* verifyDir(uint32_t handle) { return dirs_.find(handle); }
    gxDir* dirFromHandle(uint32_t handle) { return dirs_.fromHandle(handle); }
    void closeDir(gxDir* dir);
    // The next entry's name; "" after the last, and from then on.
    std::string getNextFile(gxDir* dir);

private:
    HandleSet<gxDir> dirs_{"Directory does not exist"};
};

}  // namespace vantor
