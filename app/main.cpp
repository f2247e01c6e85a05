#include "app/App.h"

int main(int argc, char** argv) { return cb::RunApp(argc, argv); }
