# Helpers shared by every folder of the tree.
#
#   vmbq_library(NAME [DEPENDS lib...])
#       A static library of the calling folder's sources: *.cpp at the folder's
#       root are portable; win/*.cpp are added to the Windows build only and
#       posix/*.cpp to the host build only.
#   vmbq_tests(NAME [DEPENDS lib...] [WINDOW])
#       One GoogleTest program of the calling folder's *.cpp (and win/*.cpp in
#       the Windows build), registered with ctest. Windows tests run under Wine
#       inside the harness fixture.
#   vmbq_program(NAME SOURCES... [DEPENDS lib...])
#       An executable of ours with the project's flags.
#   vmbq_program_resources(TARGET)
#       The program's resource script (apps/vmbq/vmbq.rc) in an executable:
#       the client and the tests of its windows share one set of resources.

# Compiler settings for every target written here (not for third-party code).
function(vmbq_target_defaults target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Werror -finput-charset=UTF-8)
    # GBK literals need GCC; clang (the fuzz build only) knows UTF-8 alone.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${target} PRIVATE -fexec-charset=GBK)
    endif()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(WIN32)
        target_compile_definitions(${target} PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
    endif()
endfunction()

function(vmbq_sources out_var dir)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
    if(WIN32)
        file(GLOB platform_srcs CONFIGURE_DEPENDS ${dir}/win/*.cpp ${dir}/win/*.c)
    else()
        file(GLOB platform_srcs CONFIGURE_DEPENDS ${dir}/posix/*.cpp ${dir}/posix/*.c)
    endif()
    set(${out_var} ${srcs} ${platform_srcs} PARENT_SCOPE)
endfunction()

function(vmbq_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    vmbq_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
    add_library(${name} STATIC ${srcs})
    vmbq_target_defaults(${name})
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
endfunction()

function(vmbq_program name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    vmbq_target_defaults(${name})
    target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

function(vmbq_tests name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    vmbq_sources(srcs ${CMAKE_CURRENT_SOURCE_DIR})
    if(NOT srcs)
        return()
    endif()
    set(exe ${name}_tests)
    add_executable(${exe} ${srcs})
    vmbq_target_defaults(${exe})
    target_link_libraries(${exe} PRIVATE ${ARG_DEPENDS} GTest::gtest_main GTest::gmock)
    # The report path is relative: a Windows program under Wine takes a Unix
    # absolute path for a path on its current drive.
    add_test(NAME ${name} COMMAND ${exe} --gtest_output=xml:../test-results/${name}.xml
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    set_tests_properties(${name} PROPERTIES TIMEOUT 300
                         ENVIRONMENT "VMBQ_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(WIN32)
        set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
    endif()
endfunction()

# The folder of the generated icons, bitmaps and sounds of vmbq.rc.
set(VMBQ_RES_DIR ${CMAKE_BINARY_DIR}/apps/vmbq/res)

function(vmbq_program_resources target)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/apps/vmbq/vmbq.rc)
    target_include_directories(${target} PRIVATE ${VMBQ_RES_DIR})
    set_source_files_properties(${PROJECT_SOURCE_DIR}/apps/vmbq/vmbq.rc TARGET_DIRECTORY ${target}
                                PROPERTIES OBJECT_DEPENDS "${VMBQ_RES_DIR}/app.ico")
    add_dependencies(${target} vmbq_resource_files)
endfunction()
