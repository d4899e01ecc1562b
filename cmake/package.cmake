# Packages made by cpack from the install rules: a relocatable .tar.gz
# (bin/ and share/ under one folder) and a .deb installed under /usr.
#   cd build && cpack            # both
#   cd build && cpack -G DEB     # one of them

# ZB_VERSION is the newest release of CHANGELOG.md (cmake/changelog.cmake).
set(CPACK_PACKAGE_NAME zimbozar)
set(CPACK_PACKAGE_VERSION ${ZB_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zimbozar developers")
set(CPACK_PACKAGE_CONTACT "${ZB_PACKAGE_CONTACT}")
# The maker's site, when the build names one.
if(NOT ZB_MAKER_URL STREQUAL "")
  set(CPACK_PACKAGE_HOMEPAGE_URL "${ZB_MAKER_URL}")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade climbing game with a monkey on a rope")
set(CPACK_PACKAGE_DESCRIPTION
    "Swing a monkey on a rope from grab ball to grab ball, eat bananas to keep\n"
    "the rope's energy up, and climb an endless jungle before the rising water\n"
    "catches you.")
set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Beyond the linked libraries: libGL, which SDL opens itself when it makes
# the OpenGL context, and a GL driver. What the question boxes need (the core
# X fonts for SDL's own X11 box, zenity under Wayland) is recommended: the
# game runs without them, asking on the terminal, and Debian's policy keeps
# font packages out of Depends.
set(zb_runtime_extras "libgl1, libgl1-mesa-dri")
find_program(ZB_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZB_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${zb_runtime_extras}")
else()
  # Without dpkg-shlibdeps (package dpkg-dev) the libraries are named here.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libsdl2-mixer-2.0-0, libsdl2-image-2.0-0, libfreetype6, libopengl0, libcurl4, libsodium23, "
      "${zb_runtime_extras}")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base, zenity")

# Two packages made from the same commit are the same bytes: cpack dates every
# file in them SOURCE_DATE_EPOCH, from the environment, else the last commit's
# time, else the newest release's date (sources outside git).
find_program(ZB_GIT git)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackSourceDate.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(zb_epoch "")
  if(EXISTS "@ZB_GIT@")
    execute_process(COMMAND "@ZB_GIT@" -C "@CMAKE_SOURCE_DIR@" log -1 --format=%ct OUTPUT_VARIABLE zb_epoch
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT zb_epoch MATCHES "^[0-9]+$")
    set(zb_epoch @ZB_RELEASE_EPOCH@)
  endif()
  set(ENV{SOURCE_DATE_EPOCH} ${zb_epoch})
endif()
]] @ONLY)

include(CPack)
