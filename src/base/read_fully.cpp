/*
 * Loops over pread, moving the buffer and offset on by each partial count; EINTR retries, while 0
 * or another error ends the loop early.
 */
#include "base/read_fully.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

long long readFully(int fd, char *into, long long size, long long offset)
{
    long long done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, into + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += (long long)(n);
    }
    return done;
}
