# The browser build: WebAssembly + WebGL2 with emscripten, every C library from the prefix that
# tools/web/prefix.sh builds from Debian's source packages (TV_WEB_PREFIX).
if(NOT EMSCRIPTEN)
  message(FATAL_ERROR "TV_WEB needs emscripten's toolchain (configure with emcmake, or use ./run web)")
endif()
if(NOT TV_WEB_PREFIX OR NOT EXISTS "${TV_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "TV_WEB_PREFIX must name the web dependency prefix (tools/web/prefix.sh makes it)")
endif()
set(P "${TV_WEB_PREFIX}")
set(TV_WEB_SITE_DIR "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page and its files go")

# The C++ the game uses throws (scene loading, JSON); emscripten turns exceptions off by default.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)
add_compile_definitions(TV_WEB=1)
# What the browser's older C++ library lacks, filled in before its own headers.
include_directories(BEFORE "${PROJECT_SOURCE_DIR}/tools/web/compat")

function(tv_web_import name)
  cmake_parse_arguments(I "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE ${I_INCLUDES})
  target_link_libraries(${name} INTERFACE ${I_LIBS})
endfunction()

tv_web_import(SDL2::SDL2 INCLUDES ${P}/include/SDL2 LIBS ${P}/lib/libSDL2.a)
tv_web_import(nlohmann_json::nlohmann_json INCLUDES ${P}/include)
tv_web_import(glm::glm INCLUDES ${P}/include)
tv_web_import(SQLite::SQLite3 INCLUDES ${P}/include LIBS ${P}/lib/libsqlite3.a)
tv_web_import(PkgConfig::STB INCLUDES ${P}/include/stb LIBS ${P}/lib/libstb.a)
tv_web_import(tv::bullet INCLUDES ${P}/include/bullet
              LIBS ${P}/lib/libBulletDynamics.a ${P}/lib/libBulletCollision.a ${P}/lib/libLinearMath.a)
# Debian's OpenAL headers as one set; emscripten supplies the implementation.
tv_web_import(OpenAL::OpenAL INCLUDES ${P}/include LIBS -lopenal)
tv_web_import(tv::gl_headers INCLUDES ${P}/include)
link_libraries(tv::gl_headers)

# Debian's python, which has fontTools; a python earlier on PATH may not.
find_program(TV_SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(TV_WEB_SHELL_DIR "${PROJECT_SOURCE_DIR}/tools/web")

# The game page: index.html (ours, with the download sizes written in), the .js loader, the .wasm,
# the .data package of the core content and the font, and levels/ with one package per level
# fetched when it is chosen; all in one folder any static host can serve.
function(tv_web_executable target)
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/content/*")
  set(site "${TV_WEB_SITE_DIR}")
  set(data "${CMAKE_BINARY_DIR}/data")
  set(manifest "${CMAKE_BINARY_DIR}/packages.js")
  set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${site}")
  target_link_options(${target} PRIVATE
    -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3 -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=134217728
    -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM -lidbfs.js -lopenal
    "SHELL:--pre-js ${manifest}"
    "SHELL:--pre-js ${TV_WEB_SHELL_DIR}/pre.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${TV_WEB_SHELL_DIR}/pre.js" "${TV_WEB_SHELL_DIR}/index.html"
               "${data}/.stamp" "${manifest}")
  add_custom_command(
    OUTPUT "${data}/.stamp" "${manifest}" "${site}/tillverra.data"
    COMMAND ${CMAKE_COMMAND} -E rm -rf "${data}"
    COMMAND ${TV_SYSTEM_PYTHON} "${TV_WEB_SHELL_DIR}/pack_content.py" "${PROJECT_SOURCE_DIR}/content" "${data}/content"
            "${site}/levels" "${manifest}"
    COMMAND ${TV_SYSTEM_PYTHON} "${TV_WEB_SHELL_DIR}/subset_font.py" "${PROJECT_SOURCE_DIR}" "${data}/content/fonts/DejaVuSans.ttf"
    COMMAND ${TV_SYSTEM_PYTHON} "${TV_WEB_SHELL_DIR}/pack_content.py" --pack "${data}/content" "${site}/tillverra.data"
    COMMAND ${CMAKE_COMMAND} -E touch "${data}/.stamp"
    DEPENDS "${TV_WEB_SHELL_DIR}/subset_font.py" "${TV_WEB_SHELL_DIR}/pack_content.py" ${content_files}
    COMMENT "Web content: the core package, the level packages and the font subset")
  add_custom_target(${target}_data DEPENDS "${data}/.stamp")
  add_dependencies(${target} ${target}_data)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${TV_SYSTEM_PYTHON} "${TV_WEB_SHELL_DIR}/page.py" "${TV_WEB_SHELL_DIR}/index.html" "${site}")
endfunction()
