/* Preloaded into a program to record every send on an IPv4 socket: one line
   with the byte count per call, appended to the file named by SEND_LOG. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

/* Only IPv4 sockets are counted. getsockname fails on files and pipes, so writes to them are
   skipped, including this function's own write to the log file, which passes back through `write`
   below. The file is opened and closed on each call, so every line reaches it as soon as it is
   noted. */
static void note(int fd, size_t n) {
    struct sockaddr_storage a;
    socklen_t len = sizeof a;
    if (getsockname(fd, (struct sockaddr*)&a, &len) != 0 || a.ss_family != AF_INET) return;
    const char* path = getenv("SEND_LOG");
    FILE* f = path ? fopen(path, "a") : NULL;
    if (!f) return;
    fprintf(f, "%zu\n", n);
    fclose(f);
}

ssize_t send(int fd, const void* b, size_t n, int flags) {
    static ssize_t (*real)(int, const void*, size_t, int);
    /* RTLD_NEXT finds the next `send` after this library, which is the one that really sends; it
       is looked up once, on first use. */
    if (!real) real = (ssize_t(*)(int, const void*, size_t, int))dlsym(RTLD_NEXT, "send");
    note(fd, n);
    return real(fd, b, n, flags);
}

ssize_t sendto(int fd, const void* b, size_t n, int flags, const struct sockaddr* to, socklen_t tolen) {
    static ssize_t (*real)(int, const void*, size_t, int, const struct sockaddr*, socklen_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t, int, const struct sockaddr*, socklen_t))dlsym(RTLD_NEXT, "sendto");
    note(fd, n);
    return real(fd, b, n, flags, to, tolen);
}

ssize_t sendmsg(int fd, const struct msghdr* m, int flags) {
    static ssize_t (*real)(int, const struct msghdr*, int);
    if (!real) real = (ssize_t(*)(int, const struct msghdr*, int))dlsym(RTLD_NEXT, "sendmsg");
    size_t n = 0;
    /* The count is the total of all buffers, for example 4 and 2 give 6. */
    for (size_t i = 0; i < m->msg_iovlen; i++) n += m->msg_iov[i].iov_len;
    note(fd, n);
    return real(fd, m, flags);
}

/* Writes on a socket count too, so sends made through `write` are still logged. */
ssize_t write(int fd, const void* b, size_t n) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    note(fd, n);
    return real(fd, b, n);
}
