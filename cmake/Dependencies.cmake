# Third-party code: GoogleTest from Debian's source, zlib, libjpeg, stb_image
# and stb_truetype.

# GoogleTest and GoogleMock, built for this build's compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# zlib: Debian's libz-mingw-w64-dev for Windows, zlib1g-dev for the host.
find_package(ZLIB REQUIRED)

# libjpeg (6b interface): the host uses Debian's libjpeg62-turbo-dev; for
# Windows it is cross-built once from Debian's source into the build folder.
if(WIN32)
    set(VMBQ_JPEG_HOME ${CMAKE_BINARY_DIR}/_deps/libjpeg)
    if(NOT EXISTS ${VMBQ_JPEG_HOME}/install/lib/libjpeg.a)
        message(STATUS "Cross-building libjpeg into ${VMBQ_JPEG_HOME}")
        execute_process(
            COMMAND ${PROJECT_SOURCE_DIR}/cmake/build-libjpeg ${VMBQ_JPEG_HOME}
                    ${PROJECT_SOURCE_DIR}/cmake/toolchain-mingw64.cmake
            RESULT_VARIABLE jpeg_rc)
        if(NOT jpeg_rc EQUAL 0)
            message(FATAL_ERROR "libjpeg cross-build failed; see ${VMBQ_JPEG_HOME}/build.log")
        endif()
    endif()
    add_library(JPEG::JPEG STATIC IMPORTED)
    set_target_properties(JPEG::JPEG PROPERTIES
        IMPORTED_LOCATION ${VMBQ_JPEG_HOME}/install/lib/libjpeg.a
        INTERFACE_INCLUDE_DIRECTORIES ${VMBQ_JPEG_HOME}/install/include)
else()
    find_package(JPEG REQUIRED)
endif()

# stb_image, header only, from Debian's libstb-dev.
add_library(stb_image INTERFACE)
target_include_directories(stb_image SYSTEM INTERFACE /usr/include/stb)
# stb_truetype, from the same package: the asset tool draws text with it.
add_library(stb_truetype INTERFACE)
target_include_directories(stb_truetype SYSTEM INTERFACE /usr/include/stb)
