// The runtime executable.
#include "startup/process.h"

int main(int argc, char** argv) { return vantor::vantorMain(argc, argv); }
