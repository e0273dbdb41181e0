# Windows tests run under Wine through the launcher made here. The ctest
# fixture "wine" starts the harness (prefix, wineserver, Xvfb) before the
# first test that needs it and stops it after the last.
set(VMBQ_WINE_HOME ${CMAKE_BINARY_DIR}/wine)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)

add_test(NAME wine_harness_start
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-harness start ${CMAKE_BINARY_DIR})
add_test(NAME wine_harness_stop
         COMMAND ${PROJECT_SOURCE_DIR}/cmake/wine-harness stop ${CMAKE_BINARY_DIR})
set_tests_properties(wine_harness_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 180)
set_tests_properties(wine_harness_stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)

# A test that runs under the harness. The Windows tests share one display,
# its pointer and its focus, so they run one at a time.
function(vmbq_wine_test name)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine_display)
endfunction()
