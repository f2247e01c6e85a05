#pragma once
// Reading and writing picture templates (".pic" files, docs/picture-format.md).
// The reader never throws on bad input: it returns false and an error naming the place.
#include "content/format/PictureTemplate.h"

#include <string>
#include <string_view>

namespace cb {

struct PictureError {
    std::string path;  // file path, or "<memory>" for text parsing
    int line = 0;      // 1-based; 0 when the error is not tied to a line
    std::string reason;
    std::string ToString() const;  // "path:line: reason"
};

// Parse the text of a template. `path` only names the source in errors.
bool ParsePicture(std::string_view text, PictureTemplate& out, PictureError& error,
                  const std::string& path = "<memory>");

// Read a template file.
bool ReadPictureFile(const std::string& filePath, PictureTemplate& out, PictureError& error);

// Resource path ("Categories/0/12") to file path under the content folder.
std::string PictureFilePath(const std::string& contentDir, const std::string& resourcePath);

// Text of a template; reading it back gives the same data (floats are written with enough
// digits to come back unchanged).
std::string WritePicture(const PictureTemplate& pic);
bool WritePictureFile(const std::string& filePath, const PictureTemplate& pic, std::string& error);

}  // namespace cb
