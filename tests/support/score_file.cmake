# The high-score file's bytes in the tests' hands. It takes only the game's headers, so
# the unit tests and the tests of the real program share it. Included from both; the
# first defines it.
if(TARGET topoquiz_score_file)
  return()
endif()
add_library(topoquiz_score_file STATIC ${PROJECT_SOURCE_DIR}/tests/support/score_file.cpp)
target_include_directories(topoquiz_score_file PUBLIC ${PROJECT_SOURCE_DIR}/tests
                           ${PROJECT_SOURCE_DIR}/src)
