#pragma once
// Running the build's external tools (rsvg-convert, sox) in parallel, without a shell.
#include <functional>
#include <string>
#include <vector>

namespace cb::conv {

// Runs argv[0] with the arguments; returns the exit status, or -1 when it cannot start.
int RunProgram(const std::vector<std::string>& argv);

// Runs every task on `threads` workers; collects the error texts of failed tasks.
void RunParallel(const std::vector<std::function<std::string()>>& tasks, unsigned threads,
                 std::vector<std::string>& errors);

bool WriteFileIfChanged(const std::string& path, const std::string& text, bool& changed, std::string& error);
bool ReadFile(const std::string& path, std::string& out);

}  // namespace cb::conv
