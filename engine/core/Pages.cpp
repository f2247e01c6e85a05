#include "engine/core/Pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace cb {

void PrefaultForWriting(void* p, size_t bytes) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (!p || bytes == 0 || pageSize <= 0) return;
    const uintptr_t page = uintptr_t(pageSize), begin = uintptr_t(p), end = begin + bytes;
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const uintptr_t from = (begin + page - 1) & ~(page - 1), to = end & ~(page - 1);
    if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0) return;
#endif
    // One write a page that leaves its byte as it was (the page may hold something already).
    for (uintptr_t a = begin; a < end; a = (a & ~(page - 1)) + page)
        __atomic_fetch_or(reinterpret_cast<unsigned char*>(a), 0, __ATOMIC_RELAXED);
}

void KeepFreedMemory() {
#if defined(__GLIBC__)
    // Setting the mapping threshold also stops glibc from moving it as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
}

}  // namespace cb
