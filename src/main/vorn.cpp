// The vorn command: the core of the product without windows.
#include <iostream>

#include "cli/Command.h"

int main(int argc, char** argv) { return vorn::cli::RunVorn(argc, argv, std::cout, std::cerr); }
