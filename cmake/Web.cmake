# The browser edition (`make web`): the game core and the web device compiled to
# WebAssembly, with the page's own index.html and script beside the .js and .wasm.

file(GLOB WEB_CORE_SOURCES CONFIGURE_DEPENDS
  src/terminal/*.cpp src/places/*.cpp src/game/*.cpp src/menus/*.cpp
  src/board/*.cpp src/highscores/*.cpp)
list(FILTER WEB_CORE_SOURCES EXCLUDE REGEX "src/game/main\\.cpp$")
file(GLOB WEB_RENDER_SOURCES CONFIGURE_DEPENDS src/devices/render/*.cpp)
file(GLOB WEB_DEVICE_SOURCES CONFIGURE_DEPENDS src/devices/web/*.cpp)

set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/game/options.cpp APPEND
  PROPERTY COMPILE_DEFINITIONS TOPOQUIZ_VERSION="${PROJECT_VERSION}")

# Exceptions carry a given-up game back to the main loop.
add_compile_options(-fexceptions)

add_executable(topoquiz ${WEB_CORE_SOURCES} ${WEB_RENDER_SOURCES} ${WEB_DEVICE_SOURCES}
  src/devices/clock.cpp)
target_include_directories(topoquiz PRIVATE src)
set_target_properties(topoquiz PROPERTIES SUFFIX ".js")
# The game's waits stay blocking calls: ASYNCIFY turns each sleep into a return to
# the browser's event loop. The high scores live in IndexedDB (IDBFS).
target_link_options(topoquiz PRIVATE
  -fexceptions
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sINITIAL_MEMORY=33554432
  -sEXPORTED_RUNTIME_METHODS=FS
  -lidbfs.js)

set(WEB_PAGE_FILES index.html page.js)
foreach(pageFile ${WEB_PAGE_FILES})
  add_custom_command(TARGET topoquiz POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            ${PROJECT_SOURCE_DIR}/src/devices/web/${pageFile} $<TARGET_FILE_DIR:topoquiz>/${pageFile})
endforeach()
