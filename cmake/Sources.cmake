# The game core's sources, one list for the native build, the web build and the fuzz
# targets: every rule, screen and text, and the console services over an abstract
# device (code page 437 among them; the native build keeps it in a library of its own).
get_filename_component(topoquiz_root ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
file(GLOB TOPOQUIZ_CORE_SOURCES CONFIGURE_DEPENDS
  ${topoquiz_root}/src/console/*.cpp ${topoquiz_root}/src/places/*.cpp
  ${topoquiz_root}/src/state/*.cpp ${topoquiz_root}/src/ui/*.cpp
  ${topoquiz_root}/src/game/*.cpp ${topoquiz_root}/src/menus/*.cpp
  ${topoquiz_root}/src/board/*.cpp ${topoquiz_root}/src/highscores/*.cpp
  ${topoquiz_root}/src/learning/*.cpp ${topoquiz_root}/src/maps/*.cpp)
list(FILTER TOPOQUIZ_CORE_SOURCES EXCLUDE REGEX "src/game/(web_)?main\\.cpp$")
