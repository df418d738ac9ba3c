// VornA, the desktop application.
#include "ui/app/Startup.h"

int main(int argc, char** argv) { return vorn::RunVornA(argc, argv); }
