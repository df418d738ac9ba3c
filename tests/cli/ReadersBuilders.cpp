// The logger-format builders of the core tests, for the end-to-end tests of vorn.
#include "core/files/Builders.cpp"
