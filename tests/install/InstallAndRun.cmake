# Installs the build into a fresh prefix and plays level 1 headless from there, from a folder that
# is neither the checkout nor the build, and checks the program took its assets from the prefix.
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch> -P InstallAndRun.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${error}")
endif()

foreach(file bin/fernhop share/fernhop/assets/config.json share/fernhop/assets/levels/Level1.tmj
             share/fernhop/built/atlas.png share/fernhop/built/audio/clips.json
             share/applications/com.fernhop.game.desktop share/icons/hicolor/128x128/apps/fernhop.png
             share/metainfo/com.fernhop.game.metainfo.xml)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK_DIR}/elsewhere)
execute_process(COMMAND ${prefix}/bin/fernhop --headless --scene Level1 --frames 120 --report
                        --data-dir ${WORK_DIR}/data
                WORKING_DIRECTORY ${WORK_DIR}/elsewhere
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed program failed (${result}): ${error}")
endif()
string(JSON scene GET "${output}" scene)
string(JSON frames GET "${output}" frames)
string(JSON assets GET "${output}" assets)
file(REAL_PATH ${prefix}/share/fernhop/assets expected)
if(NOT scene STREQUAL "Level1" OR NOT frames EQUAL 120)
  message(FATAL_ERROR "the installed program did not play level 1: ${output}")
endif()
if(NOT assets STREQUAL expected)
  message(FATAL_ERROR "the installed program read its assets from ${assets}, not ${expected}")
endif()
if(error MATCHES "rror")
  message(FATAL_ERROR "the installed program reported errors: ${error}")
endif()
# An installed copy that lost its assets fails naming its own folder; it never falls back to the
# checkout it was built from, and a level check that found nothing to check does not pass.
file(REMOVE_RECURSE ${prefix}/share/fernhop/assets)
file(MAKE_DIRECTORY ${prefix}/share/fernhop/assets)
file(REAL_PATH ${prefix}/share/fernhop/assets emptied)
foreach(run "--check-levels" "--scene;Level1;--frames;10")
  execute_process(COMMAND ${prefix}/bin/fernhop --headless ${run} --data-dir ${WORK_DIR}/data
                  WORKING_DIRECTORY ${WORK_DIR}/elsewhere
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE error)
  if(result EQUAL 0)
    message(FATAL_ERROR "with its assets gone, '${run}' still passed: ${output}")
  endif()
  string(FIND "${error}" "${emptied}" named)
  if(named EQUAL -1)
    message(FATAL_ERROR "with its assets gone, '${run}' did not name ${emptied}: ${error}")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
