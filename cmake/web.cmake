# The web build (Emscripten, configured by `emcmake cmake -B build-web`, or
# scripts/web): the same layers, the headless tools as node programs, and the
# page (src/platform/web, src/web_main.cpp) in build-web/page/. It has no
# FreeType, SDL, zlib, GoogleTest or server: the font is read with
# stb_truetype and the replay check is our own CRC-32.
set(ZB_TESTS OFF CACHE BOOL "" FORCE)
set(ZB_BENCH OFF CACHE BOOL "" FORCE)

# No C++ exceptions: nothing in the game or the tools catches one (a throw
# ends the program, as an uncaught one does natively), and the page's frame
# loops hand the browser its turn with ASYNCIFY, which cannot unwind through
# the JavaScript frames that exceptions would put between the calls.
add_link_options(-sALLOW_MEMORY_GROWTH=1)

# The headless tools run under node on the real file system (media/ beside
# them, the working folder as on the desktop) and end when main returns.
function(zb_node_tool target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()

# The media the first menu does not need: the page fetches them once the
# first menu is on the screen (src/platform/web/later_media.js).
set(ZB_WEB_LATER_MEDIA moviefile.zbm music.ogg shot.wav ban.wav hit.wav block.wav)

# The page: emcc links index.html, index.js, index.wasm and index.data (the
# media the first menu needs) into build-web/page-link/, and
# cmake/web_page_files.py writes build-web/page/ from them, a static site for
# any web server: the files named by their content, the later media, the
# service worker, the manifest and its icons, each compressible file's .gz.
function(zb_web_page)
  file(GLOB web_src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/web/*.cpp)
  add_library(zb_web STATIC ${web_src})
  target_link_libraries(zb_web PUBLIC zb_platform)
  target_include_directories(zb_web SYSTEM PRIVATE ${ZB_STB_DIR})
  add_executable(zimbozar_page ${CMAKE_SOURCE_DIR}/src/web_main.cpp)
  target_link_libraries(zimbozar_page PRIVATE zb_app zb_web)
  set(shell ${CMAKE_SOURCE_DIR}/src/platform/web/shell.html)
  set(online_js ${CMAKE_SOURCE_DIR}/src/platform/web/web_online.js)
  target_link_options(zimbozar_page PRIVATE
    -sENVIRONMENT=web -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072 -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1
    -lidbfs.js -lopenal -sMINIFY_HTML=0 --shell-file ${shell}
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/later_media.js"
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/src/platform/web/web_touch.js"
    "SHELL:--pre-js ${online_js}"
    --preload-file ${CMAKE_SOURCE_DIR}/media@/media)
  foreach(later ${ZB_WEB_LATER_MEDIA})
    target_link_options(zimbozar_page PRIVATE "SHELL:--exclude-file */media/${later}")
  endforeach()
  set_target_properties(zimbozar_page PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page-link LINK_DEPENDS
                        "${shell};${CMAKE_SOURCE_DIR}/src/platform/web/later_media.js;${CMAKE_SOURCE_DIR}/src/platform/web/web_touch.js;${online_js}")
  # What the page step writes in: a change builds the page again.
  set_property(TARGET zimbozar_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web_page_files.py
               ${CMAKE_SOURCE_DIR}/src/platform/web/sw.js ${CMAKE_SOURCE_DIR}/src/platform/web/icon-192.png
               ${CMAKE_SOURCE_DIR}/src/platform/web/icon-512.png)
  # Their names, for a test that writes a second build of the page.
  list(JOIN ZB_WEB_LATER_MEDIA " " later_words)
  file(WRITE ${CMAKE_BINARY_DIR}/page-link/later-media.txt "${later_words}\n")
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(TARGET zimbozar_page POST_BUILD
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/web_page_files.py ${CMAKE_BINARY_DIR}/page-link
            ${CMAKE_SOURCE_DIR}/media ${CMAKE_SOURCE_DIR}/src/platform/web ${CMAKE_BINARY_DIR}/page ${ZB_WEB_LATER_MEDIA}
    COMMENT "Naming the page's files by their content in page/")
  # The media are packed at link time: a changed picture or sound links again.
  file(GLOB_RECURSE media_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/media/*)
  set_property(TARGET zimbozar_page APPEND PROPERTY LINK_DEPENDS ${media_files})
endfunction()

# build-web/zimbozar-web-VERSION.zip: the page as a static site.
function(zb_web_zip)
  add_custom_command(TARGET zimbozar_page POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_BINARY_DIR}/zimbozar-web-${ZB_VERSION}.zip
    COMMAND ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/zimbozar-web-${ZB_VERSION}.zip --format=zip
            .
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/page
    COMMENT "Packing the page into zimbozar-web-${ZB_VERSION}.zip")
endfunction()
