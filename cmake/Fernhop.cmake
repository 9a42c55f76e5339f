# Warnings are errors for our own code only; third-party headers come in as SYSTEM.
set(FERNHOP_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Werror)
# GCC 12's -O3 reports a false overlap inside libstdc++'s string concatenation (GCC bug 105329);
# keep it a warning there rather than failing Release builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND FERNHOP_WARNINGS -Wno-error=restrict)
endif()

# Test programs' own code (test bodies, kits, assertions) is built with -Og: code generation at -O2
# is most of a test file's compile time, and the engine and game code under test stay at the build
# type's optimisation in their libraries. Empty FERNHOP_TEST_OPTIMISATION keeps the build type's.
set(FERNHOP_TEST_OPTIMISATION -Og CACHE STRING "Optimisation of the test programs' own code")
function(fernhop_test_optimisation target)
  if(FERNHOP_TEST_OPTIMISATION)
    target_compile_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:${FERNHOP_TEST_OPTIMISATION}>)
  endif()
endfunction()

# An engine module: src/engine/<name>/*.cpp as the static library engine_<name>.
function(fernhop_engine_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/engine/${name}/*.cpp)
  if(sources)
    add_library(engine_${name} STATIC ${sources})
  else()
    add_library(engine_${name} INTERFACE)
  endif()
  if(sources)
    target_include_directories(engine_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(engine_${name} PRIVATE ${FERNHOP_WARNINGS})
    target_link_libraries(engine_${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    target_include_directories(engine_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(engine_${name} INTERFACE ${ARG_DEPS})
  endif()
  add_library(fernhop::${name} ALIAS engine_${name})
endfunction()

# A test suite: every tests/<dir>/*.cpp in one GoogleTest program.
function(fernhop_test_suite target dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${FERNHOP_WARNINGS})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  fernhop_test_optimisation(${target})
  target_compile_definitions(${target} PRIVATE
    FERNHOP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FERNHOP_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
endfunction()
