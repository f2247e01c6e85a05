#pragma once
// Memory the kernel hands out lazily: each page costs a fault when it is first written.
#include <cstddef>

namespace cb {

// Makes the pages of [p, p + bytes) resident and ready to be written now, keeping what they hold:
// in one call where the kernel can (Linux 5.14 on), else by writing each page's first word back.
void PrefaultForWriting(void* p, size_t bytes);

// Keeps the memory the game frees for its next use instead of giving it back to the kernel:
// blocks up to 32 MB come from the heap, and the heap keeps up to 256 MB free at its top. A scene
// switch frees the last picture's textures and the next picture asks for about as much again;
// given back, that memory costs the switch its unmapping and each of its pages a fault when it is
// written again (on a virtual machine whose host takes back free pages, many times a normal
// fault). Kept, the process stays near its peak, which is no higher. Called once at start, before
// the first scene; it changes nothing where the C library is not glibc.
void KeepFreedMemory();

}  // namespace cb
