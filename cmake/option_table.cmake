# Reads the option table, src/dialogue/options.json, into `declaration`, and
# gives the scripts that make texts from it (option_docs.cmake,
# completions.cmake) their one way to read its members. Included by those
# scripts (cmake -P), which set SOURCE_DIR.
file(READ "${SOURCE_DIR}/src/dialogue/options.json" declaration)

# Members that an entry may leave out read as `fallback`.
function(member out fallback)
  string(JSON value ERROR_VARIABLE missing GET "${declaration}" ${ARGN})
  if(missing)
    set(value "${fallback}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# How many entries the array at the path ARGN holds.
function(count out)
  string(JSON n LENGTH "${declaration}" ${ARGN})
  set(${out} ${n} PARENT_SCOPE)
endfunction()
