# The game's folders form one stack: a file may include its own folder and the folders below it,
# never one beside or above it. The stack, lowest first (src/game/README.md says what each holds);
# folders on one line are side by side and stay out of each other. Files at the top of src/game/
# (the component register) sit above them all. Run as a test:
#   cmake -DGAME_DIR=<src/game> -P GameFolderOrder.cmake
cmake_minimum_required(VERSION 3.20)
set(stack
  "dev rules"
  "level"
  "player"
  "enemies"
  "blocks platforms"
  "bosses"
  "menus")

set(rank 0)
set(known "")
foreach(step ${stack})
  string(REPLACE " " ";" folders "${step}")
  foreach(folder ${folders})
    set(rank_${folder} ${rank})
    list(APPEND known ${folder})
  endforeach()
  math(EXPR rank "${rank} + 1")
endforeach()
set(top_rank ${rank})

file(GLOB_RECURSE sources RELATIVE "${GAME_DIR}" "${GAME_DIR}/*.cpp" "${GAME_DIR}/*.hpp")
set(found "")
foreach(shown ${sources})
  string(FIND "${shown}" "/" slash)
  if(slash EQUAL -1)
    set(from "(top)")
    set(from_rank ${top_rank})
  else()
    string(SUBSTRING "${shown}" 0 ${slash} from)
    if(NOT from IN_LIST known)
      string(APPEND found "  ${shown}: the folder ${from} has no place in the stack\n")
      continue()
    endif()
    set(from_rank ${rank_${from}})
  endif()
  file(STRINGS "${GAME_DIR}/${shown}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]game/")
  foreach(line ${lines})
    string(REGEX MATCH "game/([^/\">]+)/" match "${line}")
    if(NOT match)
      if(from_rank EQUAL top_rank)
        continue()
      endif()
      string(APPEND found "  ${shown}: ${line} (a file at the top of src/game/)\n")
      continue()
    endif()
    set(to "${CMAKE_MATCH_1}")
    if(to STREQUAL from)
      continue()
    endif()
    if(NOT to IN_LIST known)
      string(APPEND found "  ${shown}: ${line} (the folder ${to} has no place in the stack)\n")
    elseif(NOT rank_${to} LESS from_rank)
      string(APPEND found "  ${shown}: ${line} (${to} is not below ${from})\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "game code includes against the order of its folders:\n${found}")
endif()
