# The engine's folders include one another one way only: colour/ stands below shading/ and
# tables/, and shading/ stands beside tables/, never on it. Fails naming each include that runs
# the wrong way. Run as cmake -D ENGINE_DIR=... -P engine_layers.cmake.
set(forbidden
  "colour:shading"
  "colour:tables"
  "shading:tables")
set(wrong "")
foreach(rule IN LISTS forbidden)
  string(REPLACE ":" ";" pair "${rule}")
  list(GET pair 0 folder)
  list(GET pair 1 below)
  file(GLOB_RECURSE sources "${ENGINE_DIR}/${folder}/*.h" "${ENGINE_DIR}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"${below}/")
    foreach(line IN LISTS includes)
      file(RELATIVE_PATH name "${ENGINE_DIR}" "${source}")
      string(APPEND wrong "  ${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(NOT wrong STREQUAL "")
  message(FATAL_ERROR "Includes that run the wrong way between the engine's folders:\n${wrong}")
endif()
