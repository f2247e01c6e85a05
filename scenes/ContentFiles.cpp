/*
 * Finds and reads a content list's JSON text, and writes the readers' errors to the log.
 */
#include "scenes/ContentFiles.h"

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace cb {

std::string ReadContentFile(const std::string& resource, std::string& file) {
    // Left empty when nothing is found, which tells ReadContent to skip the reader's errors for a
    // file already reported missing.
    file = Resources::FindFile(resource, {".json"});
    if (file.empty()) {
        Log::Error("Missing content: " + resource + ".json");
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void LogContentErrors(const ContentErrors& errors) {
    for (const std::string& e : errors) Log::Error("Bad content: " + e);
}

}  // namespace cb
