# Install rules (cmake --install, DESTDIR honoured): the program in games/, its
# media in share/zimbozar/media, the desktop entry, AppStream metainfo and
# hicolor icons where desktops look for them, the manual page, and the
# licence, copyright file and changelog in share/doc/zimbozar. The program
# looks for its data at ../share/zimbozar from its own folder, so an install
# can be moved whole.
include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)
# Debian's policy (and the FHS) put games in games/ (/usr/games, on every
# user's PATH); -DZB_INSTALL_PROGRAM_DIR=bin puts it with other programs, as
# an install into ~/.local wants.
set(ZB_INSTALL_PROGRAM_DIR games CACHE STRING "Where under the prefix the program is installed")
# Installing (and cpack) takes the program as built and does not build
# every test and benchmark first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(ZB_APP_ID org.example.zimbozar)
set(ZB_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/zimbozar)

# The program finds an install's data by this one relative path.
file(RELATIVE_PATH zb_data_from_program /prefix/${ZB_INSTALL_PROGRAM_DIR} /prefix/${ZB_DATA_INSTALL_DIR})
if(NOT zb_data_from_program STREQUAL "../share/zimbozar")
  message(WARNING "The program looks for its data at ../share/zimbozar beside itself, but ${ZB_INSTALL_PROGRAM_DIR} and "
                  "${ZB_DATA_INSTALL_DIR} are not placed so; set ZIMBOZAR_DATA_DIR when starting an install made so.")
endif()

if(TARGET zimbozar)
  install(TARGETS zimbozar RUNTIME DESTINATION ${ZB_INSTALL_PROGRAM_DIR})
endif()
# The shipped media only, from the sources: never a recording made in the build folder.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/media/ DESTINATION ${ZB_DATA_INSTALL_DIR}/media
        PATTERN "*.part" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${ZB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The maker's site, when the build names one (ZB_MAKER_URL): the metainfo's
# homepage and screenshot, the manual page's SEE ALSO. Without one, none.
set(ZB_METAINFO_HOMEPAGE "")
set(ZB_METAINFO_SCREENSHOTS "")
set(ZB_MAN_SEE_ALSO ".\\\" No maker's site: no SEE ALSO.")
if(NOT ZB_MAKER_URL STREQUAL "")
  set(ZB_METAINFO_HOMEPAGE "  <url type=\"homepage\">${ZB_MAKER_URL}</url>\n")
  string(CONCAT ZB_METAINFO_SCREENSHOTS "  <screenshots>\n    <screenshot type=\"default\">\n"
         "      <caption>The monkey swings on its rope above the rising water</caption>\n"
         "      <image>${ZB_MAKER_URL}/screenshots/play.png</image>\n    </screenshot>\n  </screenshots>\n")
  set(ZB_MAN_SEE_ALSO ".SH SEE ALSO\n.UR ${ZB_MAKER_URL}\n.UE")
endif()
# The metainfo's releases come from CHANGELOG.md.
configure_file(${CMAKE_SOURCE_DIR}/desktop/${ZB_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/desktop/${ZB_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${ZB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/desktop/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page and the changelog in Debian's format, compressed as Debian
# wants them: gzip -9 without a name or time inside, so two builds make the
# same bytes. Made when configuring, so installing needs no build step.
find_program(ZB_GZIP gzip REQUIRED)
function(zb_gzip_file source target)
  execute_process(COMMAND ${ZB_GZIP} -9nc ${source} OUTPUT_FILE ${target} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source} failed")
  endif()
endfunction()
configure_file(${CMAKE_SOURCE_DIR}/docs/zimbozar.6.in ${CMAKE_BINARY_DIR}/docs/zimbozar.6 @ONLY)
zb_gzip_file(${CMAKE_BINARY_DIR}/docs/zimbozar.6 ${CMAKE_BINARY_DIR}/docs/zimbozar.6.gz)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/docs/changelog CONTENT "${ZB_DEBIAN_CHANGELOG}" @ONLY)
zb_gzip_file(${CMAKE_BINARY_DIR}/docs/changelog ${CMAKE_BINARY_DIR}/docs/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/docs/zimbozar.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/docs/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
