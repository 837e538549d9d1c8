// Command lines for module programs: host, debug switch, module, arguments.
#include "tests/program.h"

namespace vantor::test {

std::string modulePath(const std::string& name) { return std::string(VANTOR_MODULE_DIR) + "/" + name + ".mod"; }

ProcessResult runModuleFile(const std::string& path, const RunOptions& options) {
    std::vector<std::string> argv{options.host};
    if (options.debug) argv.push_back("--debug");
    argv.push_back(path);
    argv.insert(argv.end(), options.args.begin(), options.args.end());
    return runProcess(argv, options.env, options.timeoutMs, options.cwd, options.mark);
}

}  // namespace vantor::test
