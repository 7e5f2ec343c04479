# The tree-sitter runtime and the Python grammar come as pinned npm packages
# (third_party/package-lock.json, integrity-checked by `npm ci`). Fetch them at
# configure time when they are missing, then compile them as static libraries.
set(TOLVAR_THIRD_PARTY ${CMAKE_SOURCE_DIR}/third_party)
set(TS_RUNTIME ${TOLVAR_THIRD_PARTY}/node_modules/tree-sitter/vendor/tree-sitter/lib)
set(TS_PYTHON ${TOLVAR_THIRD_PARTY}/node_modules/tree-sitter-python/src)
set(TS_STAMP ${TOLVAR_THIRD_PARTY}/node_modules/.package-lock.json)

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${TOLVAR_THIRD_PARTY}/package-lock.json)

if(NOT EXISTS ${TS_RUNTIME}/src/lib.c OR NOT EXISTS ${TS_PYTHON}/parser.c
   OR ${TOLVAR_THIRD_PARTY}/package-lock.json IS_NEWER_THAN ${TS_STAMP})
  find_program(NPM npm REQUIRED)
  message(STATUS "Fetching tree-sitter sources with npm ci")
  execute_process(COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund
                  WORKING_DIRECTORY ${TOLVAR_THIRD_PARTY}
                  RESULT_VARIABLE npm_result)
  if(NOT npm_result EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${TOLVAR_THIRD_PARTY}")
  endif()
endif()

add_library(tree_sitter_runtime STATIC ${TS_RUNTIME}/src/lib.c)
target_include_directories(tree_sitter_runtime
  PUBLIC ${TS_RUNTIME}/include PRIVATE ${TS_RUNTIME}/src)
target_compile_definitions(tree_sitter_runtime PRIVATE _DEFAULT_SOURCE)
set_target_properties(tree_sitter_runtime PROPERTIES C_STANDARD 11)
target_compile_options(tree_sitter_runtime PRIVATE -w)

add_library(tree_sitter_python STATIC ${TS_PYTHON}/parser.c ${TS_PYTHON}/scanner.c)
target_include_directories(tree_sitter_python PRIVATE ${TS_PYTHON})
set_target_properties(tree_sitter_python PROPERTIES C_STANDARD 11)
target_compile_options(tree_sitter_python PRIVATE -w)
