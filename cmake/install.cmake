# Install rules (cmake --install, DESTDIR honoured): the program in bin/, its
# media in share/zimbozar/media, and the desktop entry, AppStream metainfo and
# hicolor icons where desktops look for them. The program looks for its data
# at ../share/zimbozar from its own folder, so an install can be moved whole.
include(GNUInstallDirs)
# Installing (and cpack) takes the program as built and does not build
# every test and benchmark first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(ZB_APP_ID org.example.Zimbozar)
set(ZB_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/zimbozar)

# The program finds an install's data by this one relative path.
file(RELATIVE_PATH zb_data_from_program /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${ZB_DATA_INSTALL_DIR})
if(NOT zb_data_from_program STREQUAL "../share/zimbozar")
  message(WARNING "The program looks for its data at ../share/zimbozar beside itself, but ${CMAKE_INSTALL_BINDIR} and "
                  "${ZB_DATA_INSTALL_DIR} are not placed so; set ZIMBOZAR_DATA_DIR when starting an install made so.")
endif()

if(TARGET zimbozar)
  install(TARGETS zimbozar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The shipped media only, from the sources: never a recording made in the build folder.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/media/ DESTINATION ${ZB_DATA_INSTALL_DIR}/media
        PATTERN "*.part" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${ZB_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/desktop/${ZB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/desktop/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
