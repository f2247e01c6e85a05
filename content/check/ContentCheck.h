#pragma once
// Validates the generated content folder: every resource the game names is there and sound.
#include <ostream>
#include <string>

namespace cb {

// Prints one line per failure ("path: reason") and, last, a summary line with the counts.
// Returns 0 when everything is sound, 1 otherwise.
int RunContentCheck(const std::string& contentDir, std::ostream& out);

}  // namespace cb
