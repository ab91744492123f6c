# Writes the palette catalogue as the module's script library. Run as
#   cmake -DINPUT=palettes.json -DOUTPUT=ThemePalettes.js -P GenerateThemePalettes.cmake
# The JSON is checked first, so a broken catalogue fails the build, not the UI.
cmake_minimum_required(VERSION 3.25)
file(READ "${INPUT}" catalog)
string(STRIP "${catalog}" catalog)
string(JSON themes ERROR_VARIABLE json_error GET "${catalog}" themes)
if(json_error)
  message(FATAL_ERROR "${INPUT}: ${json_error}")
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" @ONLY NEWLINE_STYLE UNIX CONTENT
".pragma library
// Generated at build time from resources/themes/palettes.json; edit that file.
var catalog = @catalog@;
")
