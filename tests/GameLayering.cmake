# Game code talks to the engine only through the engine's own headers and the engine context: it
# includes neither the app (src/engine/app) nor SDL, Box2D or SQLite. Run as a test:
#   cmake -DGAME_DIR=<src/game> -P GameLayering.cmake
file(GLOB_RECURSE sources "${GAME_DIR}/*.cpp" "${GAME_DIR}/*.hpp")
set(found "")
foreach(source ${sources})
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](engine/app/|SDL|box2d/|sqlite3)")
  foreach(line ${lines})
    file(RELATIVE_PATH shown "${GAME_DIR}" "${source}")
    string(APPEND found "  ${shown}: ${line}\n")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "game code reaches past the engine's headers:\n${found}")
endif()
