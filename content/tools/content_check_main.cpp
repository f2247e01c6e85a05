// A stand-alone runner of the content check for the pipeline's own use
// (the game's `colorbook content check` calls the same function).
#include "content/check/ContentCheck.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: colorbook_content_check CONTENT_DIR\n";
        return 2;
    }
    return cb::RunContentCheck(argv[1], std::cout);
}
