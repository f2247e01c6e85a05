#include "app/App.h"

#include <cstdio>

namespace cb {
int RunApp(int, char**) {
    std::puts("colorbook");
    return 0;
}
}  // namespace cb
