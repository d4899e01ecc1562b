# The web build (Emscripten, configured by `emcmake cmake -B build-web`):
# the layers below app and the headless tools, run under node, and the page
# (src/platform/web). It has no FreeType, SDL, zlib, GoogleTest or server:
# the font is read with stb_truetype and the replay check is our own CRC-32.
set(ZB_TESTS OFF CACHE BOOL "" FORCE)
set(ZB_BENCH OFF CACHE BOOL "" FORCE)

# The headless backend ends a game by throwing, so exceptions are on
# (Emscripten aborts on a throw without them).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# The headless tools run under node on the real file system (media/ beside
# them, the working folder as on the desktop) and end when main returns.
function(zb_node_tool target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1)
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()
