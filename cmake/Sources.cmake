# The game core's sources, one list for the native build and the web build: every rule,
# screen and text, and the terminal services over an abstract device (code page 437
# among them; the native build keeps it in a library of its own).
file(GLOB TOPOQUIZ_CORE_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/terminal/*.cpp ${PROJECT_SOURCE_DIR}/src/places/*.cpp
  ${PROJECT_SOURCE_DIR}/src/state/*.cpp ${PROJECT_SOURCE_DIR}/src/ui/*.cpp
  ${PROJECT_SOURCE_DIR}/src/game/*.cpp ${PROJECT_SOURCE_DIR}/src/menus/*.cpp
  ${PROJECT_SOURCE_DIR}/src/board/*.cpp ${PROJECT_SOURCE_DIR}/src/highscores/*.cpp
  ${PROJECT_SOURCE_DIR}/src/learning/*.cpp)
list(FILTER TOPOQUIZ_CORE_SOURCES EXCLUDE REGEX "src/game/(web_)?main\\.cpp$")
