# The version that --version prints, and the Debian package (`make deb`).

set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/game/options.cpp APPEND
  PROPERTY COMPILE_DEFINITIONS TOPOQUIZ_VERSION="${PROJECT_VERSION}")

# Nothing to package until the executable exists.
if(NOT TARGET topoquiz)
  return()
endif()

# Debian ships manual pages compressed; `make install` keeps the plain page.
set(TOPOQUIZ_MAN_GZ ${CMAKE_CURRENT_BINARY_DIR}/man/topoquiz.6.gz)
add_custom_command(
  OUTPUT ${TOPOQUIZ_MAN_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/topoquiz.6
          ${CMAKE_CURRENT_BINARY_DIR}/man/topoquiz.6
  # -n leaves name and time out of the header, so the package is reproducible.
  COMMAND gzip -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/man/topoquiz.6
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/topoquiz.6
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(topoquiz_man_gz ALL DEPENDS ${TOPOQUIZ_MAN_GZ})

# The package's version is the top entry of its changelog: this version, a revision.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/debian/changelog TOPOQUIZ_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT TOPOQUIZ_CHANGELOG_TOP MATCHES "^topoquiz \\(${PROJECT_VERSION}-([0-9A-Za-z.+~]+)\\) ")
  message(FATAL_ERROR "data/debian/changelog does not start with version ${PROJECT_VERSION}-N: "
                      "${TOPOQUIZ_CHANGELOG_TOP}")
endif()
set(TOPOQUIZ_DEBIAN_REVISION ${CMAKE_MATCH_1})
set(TOPOQUIZ_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${TOPOQUIZ_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/debian
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/debian/changelog
          ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian
  COMMAND gzip -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/debian/changelog.Debian
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(topoquiz_changelog_gz ALL DEPENDS ${TOPOQUIZ_CHANGELOG_GZ})

# The example list of docs/atlas.md as a file of its own, for a teacher to copy.
set(TOPOQUIZ_EXAMPLE ${CMAKE_CURRENT_BINARY_DIR}/doc/examples/noorden.txt)
add_custom_command(
  OUTPUT ${TOPOQUIZ_EXAMPLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/doc/examples
  COMMAND sh ${PROJECT_SOURCE_DIR}/tools/doc_example.sh ${PROJECT_SOURCE_DIR}/docs/atlas.md
          ${TOPOQUIZ_EXAMPLE}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/atlas.md ${PROJECT_SOURCE_DIR}/tools/doc_example.sh
  COMMENT "Writing the example place list"
  VERBATIM)
add_custom_target(topoquiz_example ALL DEPENDS ${TOPOQUIZ_EXAMPLE})

# The desktop entry, the icon, the AppStream data and the documents that --help and the
# manual page point to, for `make install` (with the extra arguments none) and for the
# package. The documents stay uncompressed: a teacher opens and copies them as they are.
set(TOPOQUIZ_ICON_SIZES 16 22 24 32 48 64 128 256)
function(topoquiz_install_shared_files)
  set(data ${PROJECT_SOURCE_DIR}/data)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/atlas.md
          DESTINATION share/doc/topoquiz ${ARGN})
  install(FILES ${TOPOQUIZ_EXAMPLE} DESTINATION share/doc/topoquiz/examples ${ARGN})
  install(FILES ${data}/topoquiz.desktop DESTINATION share/applications ${ARGN})
  install(FILES ${data}/nl.topoquiz.topoquiz.metainfo.xml DESTINATION share/metainfo ${ARGN})
  install(FILES ${data}/icons/topoquiz.svg DESTINATION share/icons/hicolor/scalable/apps ${ARGN})
  foreach(size IN LISTS TOPOQUIZ_ICON_SIZES)
    install(FILES ${data}/icons/topoquiz-${size}.png RENAME topoquiz.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps ${ARGN})
  endforeach()
endfunction()
topoquiz_install_shared_files()

# The package has its own component, left out of `make install`: its manual page and
# changelog compressed, the copyright file, all as Debian has them.
install(TARGETS topoquiz RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${TOPOQUIZ_MAN_GZ} DESTINATION share/man/man6 COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${TOPOQUIZ_CHANGELOG_GZ} ${PROJECT_SOURCE_DIR}/data/debian/copyright
        DESTINATION share/doc/topoquiz COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides RENAME topoquiz
        DESTINATION share/lintian/overrides COMPONENT debian EXCLUDE_FROM_ALL)
topoquiz_install_shared_files(COMPONENT debian EXCLUDE_FROM_ALL)

# The maintainer is the project, at an address that says it has no mailbox yet
# (.invalid, RFC 2606); whoever hands out a package of their own names themselves.
set(TOPOQUIZ_PACKAGE_MAINTAINER "" CACHE STRING
  "Maintainer field of the Debian package, as Name <address> (empty: the project)")
set(TOPOQUIZ_MAINTAINER "TOPO-QUIZ project <maintainers@topoquiz.invalid>")
if(TOPOQUIZ_PACKAGE_MAINTAINER)
  set(TOPOQUIZ_MAINTAINER ${TOPOQUIZ_PACKAGE_MAINTAINER})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME topoquiz)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TOPOQUIZ_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dutch topography quiz game for the terminal and the desktop")
set(CPACK_PACKAGE_DESCRIPTION
  "TOPO-QUIZ names a place in Europe, and the player presses the letter of the\n"
  "country it lies in, one of 26 listed on the screen, before the time runs out.\n"
  "Ten levels lead from capitals to small towns. One or two players take turns,\n"
  "and the ten best scores are kept in a high-score file. The game is in Dutch\n"
  "and plays in a terminal of 80 columns by 25 rows or in a window of its own.")
# (No semicolons above: CMake would read them as list separators.)
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};topoquiz;debian;/")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${TOPOQUIZ_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TOPOQUIZ_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (from dpkg-dev) names the exact libraries with their minimum
# versions; without it, the runtime libraries of current Debian and Ubuntu.
find_program(TOPOQUIZ_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TOPOQUIZ_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6, libsdl2-2.0-0")
endif()

include(CPack)
