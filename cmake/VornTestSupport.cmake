# Helpers shared by the tests, the benchmarks and the fuzz seed maker: temporary
# directories, child processes, DUV parsing and the logger-file builders, which write HED,
# LOG and FLO bytes from readings (#include "core/files/Builders.h"). No test framework in
# here, so the benchmark tree can link it without GoogleTest.

# Paths the tests find their fixtures through; never the working directory.
set(VORN_TEST_DEFS
  VORN_TEST_DATA_DIR="${VORN_TEST_DATA_DIR}"
  VORN_GOLDEN_DIR="${VORN_GOLDEN_DIR}"
  VORN_SOURCE_DATA_DIR="${VORN_SOURCE_DATA_DIR}"
  VORN_TESTS_DIR="${CMAKE_SOURCE_DIR}/tests")

file(GLOB_RECURSE _support CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/support/*.cpp")
set(VORN_BUILDERS "${CMAKE_SOURCE_DIR}/tests/core/files/Builders.cpp")
add_library(vorn_test_support STATIC ${_support} "${VORN_BUILDERS}")
target_link_libraries(vorn_test_support PUBLIC vorn_core_platform)
target_include_directories(vorn_test_support PUBLIC "${CMAKE_SOURCE_DIR}/tests")
target_compile_definitions(vorn_test_support PUBLIC ${VORN_TEST_DEFS})
