#pragma once
// Reading the content lists the screens show (the pens, the gallery's tiles): a missing or bad
// file leaves a log line and whatever part of the list could be read.
#include <string>

#include "content/format/ContentJson.h"

namespace cb {

// The text of a content file and its path, or empty with a log line when it is missing.
std::string ReadContentFile(const std::string& resource, std::string& file);
void LogContentErrors(const ContentErrors& errors);

// `read(text, origin, errors)` is one of the content readers (ReadPens, ReadGalleryTiles, ...).
template <class Reader>
auto ReadContent(const std::string& resource, Reader read) {
    std::string file;
    std::string text = ReadContentFile(resource, file);
    ContentErrors errors;
    auto out = read(text, file.empty() ? resource : file, errors);
    if (!file.empty()) LogContentErrors(errors);
    return out;
}

}  // namespace cb
