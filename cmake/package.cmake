# Packages made by cpack from the install rules: a relocatable .tar.gz
# (bin/ and share/ under one folder) and a .deb installed under /usr.
#   cd build && cpack            # both
#   cd build && cpack -G DEB     # one of them

# The version is the newest release named in the metainfo, its one owner.
file(STRINGS ${CMAKE_SOURCE_DIR}/desktop/${ZB_APP_ID}.metainfo.xml zb_release_line REGEX "<release version=" LIMIT_COUNT 1)
if(NOT zb_release_line MATCHES "version=\"([0-9][^\"]*)\"")
  message(FATAL_ERROR "desktop/${ZB_APP_ID}.metainfo.xml names no release version")
endif()
set(ZB_VERSION ${CMAKE_MATCH_1})

set(CPACK_PACKAGE_NAME zimbozar)
set(CPACK_PACKAGE_VERSION ${ZB_VERSION})
set(CPACK_PACKAGE_VENDOR "The Zimbozar developers")
set(CPACK_PACKAGE_CONTACT "The Zimbozar developers <games@zimbozar.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://zimbozar.example.org")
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
# the OpenGL context, a GL driver, and what the question boxes need (the core
# X fonts for SDL's own X11 box; zenity under Wayland, recommended).
set(zb_runtime_extras "libgl1, libgl1-mesa-dri, xfonts-base")
find_program(ZB_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(ZB_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${zb_runtime_extras}")
else()
  # Without dpkg-shlibdeps (package dpkg-dev) the libraries are named here.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libsdl2-2.0-0, libsdl2-mixer-2.0-0, libsdl2-image-2.0-0, libfreetype6, libopengl0, "
      "${zb_runtime_extras}")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity")

include(CPack)
