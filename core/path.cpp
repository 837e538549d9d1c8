// Case-insensitive lookup walks the path one component at a time and stops
// matching as soon as a folder does not exist (the rest is kept as written).
#include "core/path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace vantor {

namespace {

bool exists(const std::string& p) {
    struct stat st;
    return lstat(p.empty() ? "." : p.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring ASCII case, or "".
std::string findIgnoringCase(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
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

}  // namespace vantor
