# Precompiled headers. Nearly every source includes the standard library, glm and the engine's core
# headers, and every test GoogleTest; parsing them once per build instead of once per file is most
# of a clean build's front end. One set for the libraries, a larger one for the tests; each is
# compiled once by a small owner target and reused by every target whose flags match (GCC takes a
# precompiled header only when the flags match and any macro the headers look at is the same;
# -Winvalid-pch says when it falls back to parsing). Target-only definitions such as
# TV_CONTENT_DIR stay off the owners so they do not have to match.
#
# The browser build compiles without them, so a source that leans on the precompiled set for an
# include it should name itself still fails there (`./run test` builds both).
#
# A ccache shared between checkouts (CCACHE_BASEDIR) hands one checkout's precompiled header to
# another; the header remembers the other checkout's paths, so include guards by file no longer
# match and a build fails with redefinitions. Such builds go without: ccache already saves most of
# what the header would.
if(TV_WEB OR (DEFINED ENV{CCACHE_BASEDIR} AND "$ENV{CMAKE_CXX_COMPILER_LAUNCHER}${CMAKE_CXX_COMPILER_LAUNCHER}" MATCHES "ccache"))
  set(TV_PCH_DEFAULT OFF)
else()
  set(TV_PCH_DEFAULT ON)
endif()
option(TV_PCH "Precompile the headers most sources include" ${TV_PCH_DEFAULT})

set(TV_PCH_STD <algorithm> <array> <cmath> <cstdint> <functional> <memory> <string> <string_view>
               <vector>)
set(TV_PCH_CORE [["platform/core/Behaviour.h"]] [["platform/core/Engine.h"]]
                [["platform/core/GameObject.h"]] [["platform/core/Log.h"]]
                [["platform/core/Math.h"]] [["platform/core/Scene.h"]])

# ccache caches precompiled headers and the files using them only with these sloppiness settings;
# a developer's own settings are kept. `env` rather than `cmake -E env`: it runs once per compile.
if(TV_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
  find_program(TV_ENV_PROGRAM env)
  list(GET CMAKE_CXX_COMPILER_LAUNCHER 0 tv_ccache)
  execute_process(COMMAND ${tv_ccache} --get-config sloppiness
                  OUTPUT_VARIABLE tv_sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  string(REPLACE " " "" tv_sloppiness "${tv_sloppiness}")
  string(REPLACE "," ";" tv_sloppiness "${tv_sloppiness}")
  list(APPEND tv_sloppiness pch_defines time_macros include_file_mtime include_file_ctime)
  list(REMOVE_DUPLICATES tv_sloppiness)
  list(REMOVE_ITEM tv_sloppiness "")
  string(REPLACE ";" "," tv_sloppiness "${tv_sloppiness}")
  if(TV_ENV_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${TV_ENV_PROGRAM} CCACHE_SLOPPINESS=${tv_sloppiness}
                                    ${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
endif()

# The target that compiles one header set; `deps` give it the include paths and definitions its
# users get from the same libraries.
function(tv_pch_owner name)
  cmake_parse_arguments(P "" "" "HEADERS;DEPS" ${ARGN})
  if(NOT TV_PCH)
    return()
  endif()
  set(src ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// Compiles the precompiled header of ${name}.\n")
  add_library(${name} OBJECT ${src})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${P_DEPS})
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
endfunction()

function(tv_use_pch target owner)
  if(TV_PCH AND TARGET ${owner})
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endif()
endfunction()
