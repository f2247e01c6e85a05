#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Pages.h"

using namespace cb;

namespace {

long MinorFaults() {
    rusage ru{};
    getrusage(RUSAGE_THREAD, &ru);
    return ru.ru_minflt;
}

// A block as big as a picture's paint textures, written, freed and asked for again: the second
// time its pages are the process's own already, without a fault each.
TEST(Pages, MemoryFreedAndAskedForAgainIsNotFaultedInAgain) {
    KeepFreedMemory();
    constexpr size_t kBytes = size_t(16) << 20;
    auto use = [] {
        auto* p = static_cast<unsigned char*>(std::malloc(kBytes));
        ASSERT_NE(p, nullptr);
        std::memset(p, 7, kBytes);
        asm volatile("" : : "r"(p) : "memory");
        std::free(p);
    };
    use();
    const long before = MinorFaults();
    use();
    EXPECT_LT(MinorFaults() - before, long(kBytes / 4096 / 16)) << "most pages faulted in again";
}

}  // namespace
