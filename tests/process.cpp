// posix_spawn with both output pipes drained by poll, so a chatty program never
// blocks on a full pipe.
#include "tests/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

// The test's own environment, copied entry by entry into the child's unless an entry of `env`
// names the same variable.
extern char** environ;

namespace vantor::test {

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs,
                         const std::string& cwd, const std::string& mark) {
    ProcessResult r;
    int outPipe[2], errPipe[2];
    // Both pipes are close-on-exec, so the child keeps only the ends duplicated onto 1 and 2; if
    // either call fails, r comes back with exit code -1 and no output.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return r;

    std::vector<std::string> envStore;
    // An inherited entry is dropped when any `env` entry has the same name, with or without '=',
    // so a bare "NAME" removes it and "NAME=value" replaces it.
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool overridden = false;
        for (const std::string& o : env)
            if (o.substr(0, o.find('=')) == name) overridden = true;
        if (!overridden) envStore.push_back(entry);
    }
    // Only entries that carry '=' are added; a bare name has already done its work by removing the
    // inherited one.
    for (const std::string& o : env)
        if (o.find('=') != std::string::npos) envStore.push_back(o);
    // These pointers point into envStore and argStore, so neither vector may change size before
    // posix_spawn has run.
    std::vector<char*> envp, args;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = argv;
    for (std::string& a : argStore) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    // Standard input is /dev/null, so a child that reads input gets end of file at once.
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    pid_t pid;
    int rc = posix_spawn(&pid, args[0], &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent drops its write ends so that read returns 0 once the child's copies close;
    // otherwise neither pipe would ever reach end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (rc != 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        r.err = std::string("spawn failed: ") + std::strerror(rc);
        return r;
    }

    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::milliseconds(timeoutMs);
    size_t lineStart = 0;  // of the first line of err not yet compared with the mark
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        // The remaining time is recomputed on each pass, so `timeoutMs` bounds the whole run
        // rather than each poll.
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        // A poll that times out or is interrupted loops back, and the next pass checks the
        // deadline.
        if (poll(fds, 2, left) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // POLLHUP is included so that a pipe closed by the child is still read once, returns
            // 0, and is counted as closed.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
                if (i == 1 && !mark.empty()) {
                    size_t end;
                    // Only complete lines after lineStart are compared; a partial line waits for
                    // the next chunk. For err "a\nmark\n" and mark "mark", "a" fails, lineStart
                    // becomes 2, and then "mark" sets markMs, which ends the scan.
                    while (r.markMs < 0 && (end = r.err.find('\n', lineStart)) != std::string::npos) {
                        if (r.err.compare(lineStart, end - lineStart, mark) == 0)
                            r.markMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                                 start)
                                           .count();
                        lineStart = end + 1;
                    }
                }
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal, including the SIGKILL sent at the deadline, gives -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace vantor::test
