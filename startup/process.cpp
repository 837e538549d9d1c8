// The process entry: link the program module (appended to this executable, or a
// module file given on the command line), split the command line, run.
//   vantor [--debug] FILE.mod [args]   runs FILE.mod
//   vantor [--debug] FILE.exe [args]   runs the module a Windows executable carries
//   a bundled executable               runs its own module; all arguments are the program's
#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/linker.h"
#include "core/path.h"
#include "gx/messagebox.h"
#include "startup/bundle_reader.h"
#include "startup/huge_pages.h"
#include "startup/pe_resource.h"
#include "startup/process.h"
#include "startup/runtime.h"

using namespace vantor;

namespace {

std::string selfPath() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

bool readFile(const char* path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int vantor::vantorMain(int argc, char** argv) {
    useHugePages(argv);
    // Pictures, sounds and meshes come and go in blocks of megabytes while a
    // program loads. Served from fresh mappings, each block is paid for again
    // in page faults on first touch and unmapped when freed; kept in the heap,
    // the next load reuses the pages.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest glibc takes
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    // The instance handle: where this executable is loaded.
    Dl_info info{};
    dladdr(reinterpret_cast<void*>(&selfPath), &info);

    RuntimeInterface* runtime = runtimeGetRuntime();
    runtime->startup(info.dli_fbase);

    std::vector<uint8_t> image;
    bool debug = false;
    int first = 1;  // first argument given to the program
    const char* programName = argv[0];  // the command line's first word
    bool found = readAppendedModule(selfPath(), image);
    if (found) {
        const char* d = std::getenv("VANTOR_DEBUG");
        debug = d && *d && std::strcmp(d, "0") != 0;
    } else {
        if (first < argc && std::strcmp(argv[first], "--debug") == 0) {
            debug = true;
            ++first;
        }
        if (first < argc) {
            const char* file = argv[first++];
            found = readFile(file, image);
            // A Windows executable runs the module it carries, and stands
            // for the program wherever the runtime names its own file.
            std::vector<uint8_t> carried;
            const PeModule pe = found ? readPeModule(image, carried) : PeModule::NotPe;
            if (pe != PeModule::NotPe) {
                found = pe == PeModule::Found;
                image = std::move(carried);
                char* absolute = realpath(file, nullptr);
                setProgramFile(absolute ? absolute : file);
                std::free(absolute);
                programName = file;
            }
        }
    }

    LinkResult link = linkModule(*runtime, found ? image.data() : nullptr, image.size());
    if (!link.ok) {
        messageBox(nullptr, link.message.c_str());
        std::exit(link.exitCode);
    }

    std::vector<const char*> args{programName};
    for (int i = first; i < argc; ++i) args.push_back(argv[i]);
    std::string commandLine = joinArguments(static_cast<int>(args.size()), args.data());
    std::string arguments = splitCommandLine(commandLine);

    runtime->execute(link.entry, arguments.c_str(), debug ? &stderrDebugger() : nullptr);
    runtime->shutdown();
    return 0;
}
