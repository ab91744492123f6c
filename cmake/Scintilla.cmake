# Builds the Scintilla editing core from the sources that scripts/setup.sh
# unpacks into third_party/scite. Our own changes live as patch files in
# patches/scintilla and are applied to a copy in the build tree, so the
# unpacked sources stay pristine and a changed patch set re-applies cleanly.

set(VORLANE_SCITE_DIR "${PROJECT_SOURCE_DIR}/third_party/scite" CACHE PATH "Unpacked scite source package")
set(_sci_upstream "${VORLANE_SCITE_DIR}/scintilla")

if(NOT EXISTS "${_sci_upstream}/src/Editor.cxx")
  message(WARNING "Scintilla sources not found in ${_sci_upstream}; run scripts/setup.sh. "
                  "The editing core is not built.")
  return()
endif()

file(GLOB _sci_patches CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/patches/scintilla/*.patch")
list(SORT _sci_patches)
# A changed patch makes the build configure again and apply the set anew.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_sci_patches})
set(_sci_stamp_text "upstream=${_sci_upstream}")
foreach(p IN LISTS _sci_patches)
  file(SHA256 "${p}" h)
  string(APPEND _sci_stamp_text "\n${p}=${h}")
endforeach()

set(_sci_copy "${PROJECT_BINARY_DIR}/third_party/scintilla")
set(_sci_stamp "${_sci_copy}/.vorlane-patches")
set(_sci_old "")
if(EXISTS "${_sci_stamp}")
  file(READ "${_sci_stamp}" _sci_old)
endif()
if(NOT _sci_old STREQUAL _sci_stamp_text)
  file(REMOVE_RECURSE "${_sci_copy}")
  file(MAKE_DIRECTORY "${_sci_copy}")
  file(COPY "${_sci_upstream}/include" "${_sci_upstream}/src" DESTINATION "${_sci_copy}")
  find_program(VORLANE_PATCH patch REQUIRED)
  foreach(p IN LISTS _sci_patches)
    execute_process(COMMAND "${VORLANE_PATCH}" -p1 --forward --batch -i "${p}"
      WORKING_DIRECTORY "${_sci_copy}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "Applying ${p} to Scintilla failed:\n${out}")
    endif()
  endforeach()
  file(WRITE "${_sci_stamp}" "${_sci_stamp_text}")
endif()

file(GLOB _sci_sources "${_sci_copy}/src/*.cxx")
add_library(vorlane_scintilla STATIC ${_sci_sources})
target_include_directories(vorlane_scintilla PUBLIC "${_sci_copy}/include" "${_sci_copy}/src")
target_compile_options(vorlane_scintilla PRIVATE -w)
add_library(Vorlane::Scintilla ALIAS vorlane_scintilla)
