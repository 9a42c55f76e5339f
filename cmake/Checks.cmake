# The sanitized build: every target, tests and tools included, stops at the first report.
if(FERNHOP_SANITIZE OR FERNHOP_FUZZ)
  # Clang 14 cannot emit the function-type check's prologue data for some coroutines split into
  # resume and destroy parts ("cannot represent a difference across sections"), so that one check
  # is off; every other undefined-behaviour check stays on.
  set(FERNHOP_SANITIZERS -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=all
                         -fno-omit-frame-pointer)
  add_compile_options(${FERNHOP_SANITIZERS})
  add_link_options(${FERNHOP_SANITIZERS})
  # The everyday build holds warnings as errors; this one looks for faults at run time, so another
  # compiler's extra warnings stay warnings here.
  list(APPEND FERNHOP_WARNINGS -Wno-error)
endif()

if(FERNHOP_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "FERNHOP_FUZZ needs clang's libFuzzer: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage counters in every library, so the fuzzer sees into the loaders it drives.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
