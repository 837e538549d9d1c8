// Case-insensitive lookup walks the path one component at a time and stops
// matching as soon as a folder does not exist (the rest is kept as written).
#include "core/path.h"

#include <dirent.h>
#include <unistd.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <unordered_map>

namespace vantor {

namespace {

bool exists(const std::string& p) {
    struct stat st;
    return lstat(p.empty() ? "." : p.c_str(), &st) == 0;
}

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A folder's names by their lower-case form (the first entry read wins, as a
// scan would find it). Programs look for many files that are not there, and
// each miss would read the whole folder again: a listing is kept while the
// folder's change time stays the same. A folder changed in the last two
// seconds is read every time, since a change within the file system's clock
// tick would leave that time as it was.
struct Listing {
    timespec changed{};
    ino_t inode = 0;
    dev_t device = 0;
    std::unordered_map<std::string, std::string> names;
};

std::mutex listingsMutex;
std::unordered_map<std::string, Listing> listings;

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The entry of `dir` whose name equals `name` ignoring ASCII case, or "".
std::string findIgnoringCase(const std::string& dir, const std::string& name) {
    const char* path = dir.empty() ? "." : dir.c_str();
    struct stat st;
    if (stat(path, &st) != 0) return {};
    std::string key = lowerAscii(name);
    std::lock_guard<std::mutex> lock(listingsMutex);
    auto found = listings.find(dir);
    if (found != listings.end() && sameTime(found->second.changed, st.st_mtim) &&
        found->second.inode == st.st_ino && found->second.device == st.st_dev) {
        auto entry = found->second.names.find(key);
        return entry == found->second.names.end() ? std::string() : entry->second;
    }
    DIR* d = opendir(path);
    if (!d) return {};
    Listing listing{st.st_mtim, st.st_ino, st.st_dev, {}};
    while (dirent* e = readdir(d)) listing.names.emplace(lowerAscii(e->d_name), e->d_name);
    closedir(d);
    auto entry = listing.names.find(key);
    std::string result = entry == listing.names.end() ? std::string() : entry->second;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec - st.st_mtim.tv_sec >= 2) {
        if (listings.size() >= 256) listings.clear();
        listings[dir] = std::move(listing);
    } else {
        listings.erase(dir);
    }
    return result;
}

}  // namespace

std::string translatePath(std::string_view in) {
    std::string p(in);
    for (char& c : p)
        if (c == '\\') c = '/';
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'a' && p[0] <= 'z') || (p[0] >= 'A' && p[0] <= 'Z'))) {
        p.erase(0, 2);
        if (p.empty() || p[0] != '/') p.insert(p.begin(), '/');
    }
    if (p.empty() || exists(p)) return p;

    std::string out;
    size_t i = 0;
    if (p[0] == '/') {
        out = "/";
        i = 1;
    }
    bool resolving = true;
    while (i <= p.size()) {
        size_t slash = p.find('/', i);
        if (slash == std::string::npos) slash = p.size();
        std::string part = p.substr(i, slash - i);
        std::string dir = out;
        if (!part.empty() && part != "." && part != ".." && resolving) {
            std::string candidate = dir + part;
            if (!exists(candidate)) {
                std::string real = findIgnoringCase(dir, part);
                if (!real.empty()) {
                    part = real;
                } else {
                    resolving = false;
                }
            }
        }
        out += part;
        if (slash < p.size()) out += '/';
        i = slash + 1;
    }
    return out;
}

bool readWholeFile(std::string_view file, std::vector<uint8_t>& out) {
    std::FILE* f = std::fopen(translatePath(file).c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

namespace {

std::string& programFileSetting() {
    static std::string file;
    return file;
}

}  // namespace

void setProgramFile(const std::string& path) { programFileSetting() = path; }

std::string programFile() {
    if (!programFileSetting().empty()) return programFileSetting();
    char buf[4096];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

std::string programFolder() {
    const std::string file = programFile();
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace vantor
