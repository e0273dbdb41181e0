# The deployment key file beside the program: two 128-byte key blocks (the
# game connection's, then the hall copy-data's), random bytes made once per
# build folder and never committed or compiled in.
set(VMBQ_KEY_FILE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/vmbq.key)
if(NOT EXISTS ${VMBQ_KEY_FILE})
    file(MAKE_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    execute_process(COMMAND head -c 256 /dev/urandom
                    OUTPUT_FILE ${VMBQ_KEY_FILE} RESULT_VARIABLE key_rc)
    if(NOT key_rc EQUAL 0)
        message(FATAL_ERROR "could not create ${VMBQ_KEY_FILE}")
    endif()
    file(CHMOD ${VMBQ_KEY_FILE} PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
