# One static library per engine module, so a module's backend headers stay private to it
# and a broken module does not stop the others from building.
function(tv_platform_module name)
  cmake_parse_arguments(M "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(tv_${name} STATIC ${srcs})
  target_include_directories(tv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tv_${name} PUBLIC ${M_PUBLIC_DEPS} PRIVATE ${M_PRIVATE_DEPS})
  target_compile_definitions(tv_${name} PRIVATE TV_CONTENT_DIR="${TV_CONTENT_DIR}")
  tv_use_pch(tv_${name} tv_pch_src)
  set_property(GLOBAL APPEND PROPERTY TV_PLATFORM_MODULES tv_${name})
endfunction()

# A GoogleTest executable registered with CTest.
function(tv_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  # A renamed or missing test file must fail the configure, not quietly drop its tests.
  foreach(src IN LISTS T_SOURCES)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${src} AND NOT IS_ABSOLUTE ${src})
      message(FATAL_ERROR "${name}: missing test source ${src}")
    endif()
  endforeach()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TV_CONTENT_DIR="${TV_CONTENT_DIR}"
                                             TV_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  tv_use_pch(${name} tv_pch_test)
  include(GoogleTest)
  # Mesa's software GL loads libraries with dynamic thread-local storage; tracking it through
  # __tls_get_addr sometimes hands the leak checker a bogus block at exit and it crashes after the
  # test has passed, depending only on memory layout. Leaks are still checked without it.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0")
endfunction()

# Fixture code shared by the test executables of several folders, compiled once.
function(tv_test_support name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${T_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gtest)
  tv_use_pch(${name} tv_pch_test)
endfunction()

# A benchmark executable; `./run bench NAME` runs bench_NAME.
function(tv_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES} ${PROJECT_SOURCE_DIR}/bench/common/CountingAllocator.cpp)
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/common)
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(bench_${name} PRIVATE TV_CONTENT_DIR="${TV_CONTENT_DIR}")
  tv_use_pch(bench_${name} tv_pch_src)
endfunction()
