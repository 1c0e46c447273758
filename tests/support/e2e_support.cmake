# The pseudo-terminal harness and the steps of a game through it, one library for the
# end-to-end tests and the benchmark. Included from both; the first defines it. It links
# the code page 437 table and the high-score file's bytes, never the game.
if(TARGET topoquiz_e2e_support OR NOT TARGET topoquiz)
  return()
endif()
find_package(PkgConfig REQUIRED)
include(${PROJECT_SOURCE_DIR}/tests/support/score_file.cmake)
pkg_check_modules(E2E_VTERM REQUIRED IMPORTED_TARGET GLOBAL vterm)
add_library(topoquiz_e2e_support STATIC
  ${PROJECT_SOURCE_DIR}/tests/e2e/pty_terminal.cpp
  ${PROJECT_SOURCE_DIR}/tests/e2e/terminfo_entry.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/e2e_steps.cpp)
target_include_directories(topoquiz_e2e_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(topoquiz_e2e_support PUBLIC topoquiz_cp437 topoquiz_score_file
                      PkgConfig::E2E_VTERM util PRIVATE PkgConfig::NCURSESW)
target_compile_definitions(topoquiz_e2e_support PUBLIC TOPOQUIZ_BINARY="$<TARGET_FILE:topoquiz>")
add_dependencies(topoquiz_e2e_support topoquiz)
