# The browser edition (`make web`): the game core and the web device compiled to
# WebAssembly, with the page's own index.html and script beside the .js and .wasm.

include(cmake/Sources.cmake)
include(cmake/Atlases.cmake)
include(cmake/Maps.cmake)
file(GLOB WEB_RENDER_SOURCES CONFIGURE_DEPENDS src/devices/render/*.cpp)
file(GLOB WEB_DEVICE_SOURCES CONFIGURE_DEPENDS src/devices/web/*.cpp)

set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/game/options.cpp APPEND
  PROPERTY COMPILE_DEFINITIONS TOPOQUIZ_VERSION="${PROJECT_VERSION}")

# Exceptions carry a given-up game back to the main loop.
add_compile_options(-fexceptions)

add_executable(topoquiz src/game/web_main.cpp ${TOPOQUIZ_CORE_SOURCES} ${TOPOQUIZ_ATLAS_SOURCE} ${TOPOQUIZ_MAP_SOURCE}
  ${WEB_RENDER_SOURCES} ${WEB_DEVICE_SOURCES} src/devices/clock.cpp)
target_include_directories(topoquiz PRIVATE src)
set(TOPOQUIZ_WEB_OUTPUT ${CMAKE_BINARY_DIR} CACHE PATH "Where the page is put together")
set_target_properties(topoquiz PROPERTIES SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${TOPOQUIZ_WEB_OUTPUT})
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

# The page itself is ours, beside what the linker writes: with its manifest, service
# worker and icons (the icons drawn from data/icons/topoquiz.svg by rsvg-convert) the
# browser can install it and play it offline.
set(WEB_PAGE_OUTPUTS)
foreach(pageFile index.html page.js manifest.webmanifest service-worker.js icon-192.png
        icon-512.png)
  add_custom_command(OUTPUT ${TOPOQUIZ_WEB_OUTPUT}/${pageFile}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/src/devices/web/${pageFile}
            ${TOPOQUIZ_WEB_OUTPUT}/${pageFile}
    DEPENDS ${PROJECT_SOURCE_DIR}/src/devices/web/${pageFile})
  list(APPEND WEB_PAGE_OUTPUTS ${TOPOQUIZ_WEB_OUTPUT}/${pageFile})
endforeach()
add_custom_target(topoquiz_page ALL DEPENDS ${WEB_PAGE_OUTPUTS})
