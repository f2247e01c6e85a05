/*
 * Declares the call that runs the program and returns its exit code.
 */
#pragma once

namespace cb {
int RunApp(int argc, char** argv);
}
