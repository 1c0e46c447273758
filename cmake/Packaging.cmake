# The version that --version prints, and the Debian package (`make deb`).

set_property(SOURCE ${PROJECT_SOURCE_DIR}/src/game/options.cpp APPEND
  PROPERTY COMPILE_DEFINITIONS TOPOQUIZ_VERSION="${PROJECT_VERSION}")

