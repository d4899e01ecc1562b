# The board server's library and program (included by the top CMakeLists.txt
# when its libraries are found).
zb_sources(SERVER_SRC src/server)
if(ZB_PQXX_FOUND)
  list(REMOVE_ITEM SERVER_SRC ${CMAKE_SOURCE_DIR}/src/server/postgres_store.cpp)
else()
  list(REMOVE_ITEM SERVER_SRC ${CMAKE_SOURCE_DIR}/src/server/postgres_store_pqxx.cpp)
endif()
pkg_check_modules(ZB_ZLIB REQUIRED IMPORTED_TARGET zlib)
add_library(zb_server STATIC ${SERVER_SRC})
# Boost.Beast carries the board's HTTP (cpp-httplib is the tests' client).
find_package(Threads REQUIRED)
target_link_libraries(zb_server PUBLIC zb_game zb_headless PkgConfig::ZB_SODIUM PkgConfig::ZB_SQLITE Boost::headers
                                       PkgConfig::ZB_ZLIB Threads::Threads nlohmann_json::nlohmann_json)
if(ZB_PQXX_FOUND)
  target_link_libraries(zb_server PUBLIC PkgConfig::ZB_PQXX)
endif()

# zimbozar-board sits in the build folder beside autopilot and replay-check,
# with media/ there to replay runs from.
add_executable(zimbozar_board ${CMAKE_SOURCE_DIR}/src/server/program/main.cpp)
target_link_libraries(zimbozar_board PRIVATE zb_server)
set_target_properties(zimbozar_board PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} OUTPUT_NAME zimbozar-board)
add_dependencies(zimbozar_board zb_media)
