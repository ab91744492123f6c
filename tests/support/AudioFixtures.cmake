# Generated audio files and the ffmpeg program, for tests and benchmarks of the
# audio code; benchmarks include this on its own when the tests are not built.
add_library(vorlane_test_audio STATIC "${CMAKE_CURRENT_LIST_DIR}/AudioFixtures.cpp")
target_link_libraries(vorlane_test_audio PUBLIC Qt6::Core)
target_include_directories(vorlane_test_audio PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
vorlane_apply_common(vorlane_test_audio)
