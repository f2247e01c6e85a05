// The remote configuration service's answer.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/services/HttpRemoteConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string> values;
    std::string why;
    std::vector<std::string> skipped;
    // Both outcomes are fine here, so the result is dropped; passing a real list for skipped lets
    // the code that fills it run too.
    cb::HttpRemoteConfig::ParseValues(std::string(reinterpret_cast<const char*>(data), size), values, why, &skipped);
    return 0;
}
