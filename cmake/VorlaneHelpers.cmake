# Shared target helpers: every library, test and benchmark of the project is
# made through these so that standards, warnings and defines live in one place.

set(VORLANE_CHARTS_DIR "${PROJECT_SOURCE_DIR}/../shared/charts" CACHE PATH
  "Folder of real community charts read by tests (skipped when absent)")

function(vorlane_apply_common target)
  target_compile_definitions(${target} PRIVATE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING QT_NO_FOREACH
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(VORLANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# vorlane_add_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library for one area folder; headers are included by their path
# below src/ ("core/chart/parser/SimaiParser.h").
function(vorlane_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  vorlane_apply_common(${name})
endfunction()

# vorlane_add_test(name SOURCES ... [DEPS ...] [GUI])
# A GoogleTest executable; GUI tests get a QGuiApplication on the offscreen
# platform, the others a QCoreApplication. Every test process runs with fresh
# private HOME/XDG/TMP folders below the build tree, never the user's own files.
function(vorlane_add_test name)
  cmake_parse_arguments(ARG "GUI" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE vorlane_test_main_gui)
  else()
    target_link_libraries(${name} PRIVATE vorlane_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    VORLANE_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    VORLANE_CHARTS_DIR="${VORLANE_CHARTS_DIR}"
    VORLANE_PROJECT_DIR="${PROJECT_SOURCE_DIR}")
  vorlane_apply_common(${name})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Each test process makes its own HOME/XDG/TMP folders (see tests/support/TestMain.cpp).
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vorlane_add_benchmark(name SOURCES ... [DEPS ...]): Google Benchmark, never run by CTest.
function(vorlane_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE VORLANE_CHARTS_DIR="${VORLANE_CHARTS_DIR}"
    VORLANE_PROJECT_DIR="${PROJECT_SOURCE_DIR}")
  vorlane_apply_common(${name})
endfunction()

# Adds every folder below `root` that holds a CMakeLists.txt, parents first.
function(vorlane_add_area_folders root)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE lists CONFIGURE_DEPENDS RELATIVE "${PROJECT_SOURCE_DIR}"
    "${PROJECT_SOURCE_DIR}/${root}/*/CMakeLists.txt" "${PROJECT_SOURCE_DIR}/${root}/CMakeLists.txt")
  list(SORT lists)
  foreach(list_file IN LISTS lists)
    get_filename_component(dir "${list_file}" DIRECTORY)
    set(skip OFF)
    foreach(ex IN LISTS ARG_EXCLUDE)
      if(dir STREQUAL ex OR dir MATCHES "^${ex}/")
        set(skip ON)
      endif()
    endforeach()
    if(NOT skip)
      add_subdirectory("${dir}" "${PROJECT_BINARY_DIR}/${dir}")
    endif()
  endforeach()
endfunction()
