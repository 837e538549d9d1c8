// File-system access on POSIX calls. Every path passes through translatePath,
// so programs' backslashes, drive letters and letter case find the real files.
#include "gx/filesystem.h"

#include <dirent.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "core/path.h"

namespace vantor {

// Reads one entry ahead. The constructor fetches the first entry, so held_ always says whether
// next() has a name to give. When readdir runs out, the DIR is closed at once and dir_ is set to
// null, so an exhausted listing keeps no descriptor open.
class gxDir {
public:
    explicit gxDir(DIR* d) : dir_(d) { advance(); }
    ~gxDir() {
        if (dir_) closedir(dir_);
    }
    // The held entry, then fetch the next; the listing is exhausted after the last.
    std::string next() {
        // Once the listing is exhausted, held_ stays false, so this and every later call return ""
        // without reading again.
        if (!held_) return {};
        std::string name = name_;
        advance();
        return name;
    }

private:
    void advance() {
        dirent* e = dir_ ? readdir(dir_) : nullptr;
        held_ = e != nullptr;
        if (e) {
            name_ = e->d_name;
        } else if (dir_) {
            closedir(dir_);
            dir_ = nullptr;
        }
    }
    DIR* dir_;
    bool held_ = false;
    std::string name_;
};

gxFileSystem::gxFileSystem() = default;

gxFileSystem::~gxFileSystem() {
    // The live handles are copied first because closeDir removes each one from dirs_, and removing
    // while iterating dirs_ itself would disturb the loop.
    std::vector<gxDir*> open(dirs_.live().begin(), dirs_.live().end());
    for (gxDir* d : open) closeDir(d);
}

bool gxFileSystem::createDir(const std::string& path) { return mkdir(translatePath(path).c_str(), 0777) == 0; }
bool gxFileSystem::deleteDir(const std::string& path) { return rmdir(translatePath(path).c_str()) == 0; }
bool gxFileSystem::deleteFile(const std::string& path) {
    std::string p = translatePath(path);
    struct stat st;
    // Checking with stat first makes a folder, or a path that does not exist, return false before
    // unlink is tried.
    if (stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(p.c_str()) == 0;
}

bool gxFileSystem::copyFile(const std::string& source, const std::string& target) {
    std::error_code ec;
    // The error_code overload turns failures into false instead of exceptions, and an existing
    // target is replaced.
    return std::filesystem::copy_file(translatePath(source), translatePath(target),
                                      std::filesystem::copy_options::overwrite_existing, ec) &&
           !ec;
}

bool gxFileSystem::setCurrentDir(const std::string& path) { return chdir(translatePath(path).c_str()) == 0; }

std::string gxFileSystem::currentDir() {
    char buf[4096];
    if (!getcwd(buf, sizeof buf)) return {};
    std::string dir = buf;
    // The root "/" already ends in a slash, so it is returned without a second one.
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

int gxFileSystem::fileSize(const std::string& path) {
    std::string p = translatePath(path);
    if (p.find_first_of("*?[") != std::string::npos) {
        glob_t g{};
        // glob is called without GLOB_NOSORT, so the first match is the first in sorted order.
        // When nothing matches, p stays as the pattern and the stat below fails, giving 0.
        if (glob(p.c_str(), 0, nullptr, &g) == 0 && g.gl_pathc > 0) p = g.gl_pathv[0];
        globfree(&g);
    }
    struct stat st;
    if (stat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
    // Only the low 32 bits are kept: a 5 GiB file (5368709120 bytes) reports 1073741824, and sizes
    // from 2 to 4 GiB come out negative.
    return static_cast<int>(static_cast<uint32_t>(st.st_size));
}

int gxFileSystem::fileType(const std::string& path) {
    if (path.empty()) return 0;
    struct stat st;
    if (stat(translatePath(path).c_str(), &st) != 0) return 0;
    return S_ISDIR(st.st_mode) ? 2 : 1;
}

gxDir* gxFileSystem::openDir(const std::string& path) {
    std::string p = translatePath(path);
    // An empty translated path lists the current folder.
    if (p.empty()) p = ".";
    DIR* d = opendir(p.c_str());
    if (!d) return nullptr;
    gxDir* dir = Arena::get().create<gxDir>(d);
    // Registering the listing in dirs_ lets verifyDir and dirFromHandle find it by handle, and
    // lets the destructor close it.
    dirs_.toHandle(dir);
    return dir;
}

void gxFileSystem::closeDir(gxDir* dir) {
    // A pointer that is not registered, for example one already closed, is ignored, so closing
    // twice does nothing.
    if (!dirs_.find(Arena::addr(dir))) return;
    dirs_.remove(dir);
    Arena::get().destroy(dir);
}

std::string gxFileSystem::getNextFile(gxDir* dir) { return dir->next(); }

}  // namespace vantor
