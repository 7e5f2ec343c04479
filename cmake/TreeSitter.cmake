# The tree-sitter runtime and the Python grammar are carried in third_party/,
# copied from the npm packages pinned in third_party/package-lock.json by
# scripts/refresh-tree-sitter, so building needs neither npm nor a network.
# Both compile as static libraries inside the program.
set(TS_RUNTIME ${CMAKE_CURRENT_SOURCE_DIR}/third_party/tree-sitter/lib)
set(TS_PYTHON ${CMAKE_CURRENT_SOURCE_DIR}/third_party/tree-sitter-python/src)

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
