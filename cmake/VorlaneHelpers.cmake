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

option(VORLANE_UNITY_TESTS "Compile the sources of each test program together, a batch at a time" ON)
option(VORLANE_UNITY_LIBRARIES "Compile the sources of each library together, a batch at a time" ON)
option(VORLANE_PCH "Precompile the common Qt, standard and test headers once for all targets" ON)
# The test programs' own sources (cases, fixtures, the test framework's
# templates) need no full optimisation in a Release build, and compile about a
# third faster without it; the libraries they test keep the build type's.
set(VORLANE_TEST_OPTIMIZATION "-O1" CACHE STRING
  "Optimisation flag of the test programs' own sources in Release builds (empty: the build type's)")

function(_vorlane_test_optimization target)
  if(VORLANE_TEST_OPTIMIZATION)
    target_compile_options(${target} PRIVATE "$<$<CONFIG:Release>:${VORLANE_TEST_OPTIMIZATION}>")
  endif()
endfunction()

# Two precompiled headers, each built once by a small host target and reused by
# every library or test made through the helpers, so the Qt Core and GoogleTest
# headers are parsed once per build rather than once per source file. Reuse
# needs identical compile settings, which vorlane_apply_common guarantees.
function(vorlane_setup_pch)
  if(NOT VORLANE_PCH)
    return()
  endif()
  set(dir "${PROJECT_SOURCE_DIR}/cmake/pch")
  add_library(vorlane_pch_library STATIC "${dir}/PchHost.cpp")
  target_link_libraries(vorlane_pch_library PRIVATE Qt6::Core)
  vorlane_apply_common(vorlane_pch_library)
  set_target_properties(vorlane_pch_library PROPERTIES AUTOMOC OFF)
  target_precompile_headers(vorlane_pch_library PRIVATE "${dir}/LibraryPch.h")
  if(VORLANE_BUILD_TESTS)
    add_executable(vorlane_pch_test "${dir}/PchTestHost.cpp")
    target_link_libraries(vorlane_pch_test PRIVATE Qt6::Core GTest::gtest GTest::gmock)
    vorlane_apply_common(vorlane_pch_test)
    _vorlane_test_optimization(vorlane_pch_test)
    set_target_properties(vorlane_pch_test PROPERTIES AUTOMOC OFF)
    target_precompile_headers(vorlane_pch_test PRIVATE "${dir}/TestPch.h")
  endif()
endfunction()

# vorlane_use_pch(target LIBRARY|TEST): the target reads the shared header.
function(vorlane_use_pch target kind)
  if(NOT VORLANE_PCH)
    return()
  endif()
  if(kind STREQUAL "TEST")
    target_precompile_headers(${target} REUSE_FROM vorlane_pch_test)
  else()
    target_precompile_headers(${target} REUSE_FROM vorlane_pch_library)
  endif()
endfunction()

# Unity batches: a target's sources compile together, sixteen to a file, so
# the headers they share are read once per batch (for a QML module this takes
# in the C++ that qmlcachegen writes for each QML file). A source whose
# file-local names clash with a neighbour's is listed with vorlane_compile_alone.
# GCC's warning about a class in an included file using file-local types only
# speaks of the batching, so it is off there.
function(_vorlane_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# vorlane_use_unity(target): a library or QML module made without the helpers
# below compiles in unity batches too.
function(vorlane_use_unity target)
  if(VORLANE_UNITY_LIBRARIES)
    _vorlane_unity(${target})
  endif()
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
  vorlane_use_pch(${name} LIBRARY)
  vorlane_use_unity(${name})
endfunction()

# vorlane_add_qml_module(target URI uri SOURCES ... [QML_FILES ...] [DEPS ...])
# A static QML module of native types (QML_ELEMENT) under the resource prefix
# /qt/qml, its plug-in named <target>plugin with the class name made from the
# URI ("Vorlane.Timeline" -> Vorlane_TimelinePlugin). Programs link
# <target>plugin and import it with Q_IMPORT_QML_PLUGIN; Qt 6.4 has no
# loadFromModule, so QML files of the module load by their qrc URL.
function(vorlane_add_qml_module target)
  cmake_parse_arguments(ARG "" "URI" "SOURCES;QML_FILES;DEPS" ${ARGN})
  string(REPLACE "." "_" class_name "${ARG_URI}")
  string(REPLACE "." "/" uri_path "${ARG_URI}")
  qt_add_qml_module(${target}
    URI ${ARG_URI}
    VERSION 1.0
    STATIC
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/qml/${uri_path}"
    CLASS_NAME ${class_name}Plugin
    DEPENDENCIES QtQuick
    SOURCES ${ARG_SOURCES}
    QML_FILES ${ARG_QML_FILES})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src" "${PROJECT_BINARY_DIR}/src")
  target_link_libraries(${target} PUBLIC Qt6::Quick ${ARG_DEPS})
  vorlane_apply_common(${target})
  vorlane_use_unity(${target})
endfunction()

# vorlane_add_test(name SOURCES ... [DEPS ...] [GUI [SCREEN WxH] | XVFB] [TIMEOUT s] [RESOURCE_LOCK name]
#                  [SERIAL Suite.Case ...])
# A GoogleTest executable. Plain tests get a QCoreApplication; GUI tests a
# QGuiApplication on the offscreen platform, whose one screen is 800 × 600
# unless SCREEN names a desktop's size (for the whole editor window, which
# fits itself into its screen); XVFB tests a QGuiApplication on a
# private Xvfb screen with Mesa OpenGL and the Openbox window manager, which the
# test process starts and stops itself (real windows, input and shader output;
# label "xvfb", so `ctest -L xvfb` runs just them and `-LE xvfb` leaves them out).
# Every test process runs with fresh private HOME/XDG/TMP folders below the
# build tree, never the user's own files. Files the program keeps beside its
# executable are shared by every case of one test folder; cases that write
# them take a RESOURCE_LOCK, so that no other case of the folder runs meanwhile.
# SERIAL cases (timing-sensitive ones) run with no other test beside them.
function(vorlane_add_test name)
  cmake_parse_arguments(ARG "GUI;XVFB" "TIMEOUT;TEST_PREFIX;ENVIRONMENT;RESOURCE_LOCK;SCREEN" "SOURCES;DEPS;SERIAL"
    ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_XVFB)
    target_link_libraries(${name} PRIVATE vorlane_test_main_xvfb)
  elseif(ARG_GUI)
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
  _vorlane_test_optimization(${name})
  vorlane_use_pch(${name} TEST)
  if(VORLANE_UNITY_TESTS)
    _vorlane_unity(${name})
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ARG_XVFB)
    set(properties LABELS xvfb)
    if(ARG_ENVIRONMENT)
      list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
    endif()
  elseif(ARG_ENVIRONMENT)
    message(FATAL_ERROR "${name}: ENVIRONMENT is for XVFB tests (offscreen ones set QT_QPA_PLATFORM)")
  elseif(ARG_SCREEN)
    if(NOT ARG_SCREEN MATCHES "^([0-9]+)x([0-9]+)$")
      message(FATAL_ERROR "${name}: SCREEN is WIDTHxHEIGHT, not ${ARG_SCREEN}")
    endif()
    set(screen_config "${PROJECT_BINARY_DIR}/tests/offscreen-${ARG_SCREEN}.json")
    file(WRITE "${screen_config}" "{\"screens\": [{\"name\": \"offscreen\", \"x\": 0, \"y\": 0, \"width\": ${CMAKE_MATCH_1}, \"height\": ${CMAKE_MATCH_2}}]}\n")
    set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${screen_config}")
  else()
    set(properties ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(ARG_RESOURCE_LOCK)
    # Started first, so that the cases waiting on one another do not end the run alone.
    list(APPEND properties RESOURCE_LOCK ${ARG_RESOURCE_LOCK} COST 1000)
  endif()
  # Each test process makes its own HOME/XDG/TMP folders (see tests/support/TestMain.cpp).
  set(filter)
  if(ARG_SERIAL)
    # Cases that measure how fast the program answers run with nothing beside them.
    list(JOIN ARG_SERIAL ":" serial)
    set(filter TEST_FILTER "-${serial}")
    gtest_discover_tests(${name}
      TEST_PREFIX "${ARG_TEST_PREFIX}"
      TEST_FILTER "${serial}"
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${ARG_TIMEOUT} RUN_SERIAL TRUE ${properties})
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX "${ARG_TEST_PREFIX}"
    ${filter}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${properties})
endfunction()

# vorlane_compile_alone(source ...): sources of this folder that define
# file-local helpers under names another source of the same library or test
# program also uses; they are compiled on their own instead of in the target's
# unity batch.
function(vorlane_compile_alone)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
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

# vorlane_add_include_check(name FOLDER folder): compiles the own sources of
# every library below the folder once more, without the precompiled header and
# without optimisation, so that a file that only builds because the header
# happens to bring in what it uses fails the build.
function(vorlane_add_include_check name)
  cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
  if(NOT VORLANE_PCH)
    return()
  endif()
  file(GLOB_RECURSE lists RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/*/CMakeLists.txt"
    "${PROJECT_SOURCE_DIR}/${ARG_FOLDER}/CMakeLists.txt")
  set(sources)
  set(libraries)
  foreach(list_file IN LISTS lists)
    get_filename_component(dir "${PROJECT_SOURCE_DIR}/${list_file}" DIRECTORY)
    get_directory_property(targets DIRECTORY "${dir}" BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(NOT type STREQUAL "STATIC_LIBRARY" OR target MATCHES "plugin(_init)?$")
        continue()
      endif()
      get_target_property(target_sources ${target} SOURCES)
      foreach(source IN LISTS target_sources)
        if(source MATCHES "\\.cpp$" AND NOT source MATCHES "^\\$<")
          if(NOT IS_ABSOLUTE "${source}")
            set(source "${dir}/${source}")
          endif()
          list(APPEND sources "${source}")
        endif()
      endforeach()
      list(APPEND libraries ${target})
    endforeach()
  endforeach()
  add_library(${name} OBJECT ${sources})
  target_link_libraries(${name} PRIVATE ${libraries})
  foreach(target IN LISTS libraries)
    target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
  endforeach()
  vorlane_apply_common(${name})
  target_compile_options(${name} PRIVATE -O0)
endfunction()
