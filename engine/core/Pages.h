#pragma once
// Memory the kernel hands out lazily: each page costs a fault when it is first written.
#include <cstddef>

namespace cb {

// Makes the pages of [p, p + bytes) resident and ready to be written now, keeping what they hold:
// in one call where the kernel can (Linux 5.14 on), else by writing each page's first word back.
void PrefaultForWriting(void* p, size_t bytes);

}  // namespace cb
