#pragma once

// Reads `size` bytes at `offset` with pread, going on after interruptions
// and short reads; the count read, fewer only at the end of the file or on
// a read error.  Plain C++, for the Qt-free readers too.
long long readFully(int fd, char *into, long long size, long long offset);
