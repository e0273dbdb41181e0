# The deployment key file: two 128-byte key blocks (the game connection's,
# then the hall copy-data's) of random bytes. One key serves the whole
# checkout: it is made once, outside every preset's folder, and each preset's
# bin/ gets a copy, so the client of one build and the stand-ins of another
# understand each other. Only its owner may read it; it is never committed,
# logged or compiled in.
#
#   vmbq_install_deployment_key(KEY TARGET)
#       Makes KEY when it is missing and copies it to TARGET (mode 0600).
#
# As a script: cmake -DVMBQ_KEY=... -DVMBQ_KEY_TARGET=... -P DeploymentKeyFile.cmake

set(VMBQ_KEY_BYTES 256)

# Several presets may be configured at once: the key is written under a name
# of its own and moved into place only when no other configure got there first.
function(vmbq_make_checkout_key key)
    if(EXISTS ${key})
        return()
    endif()
    get_filename_component(dir ${key} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    string(RANDOM LENGTH 16 suffix)
    set(fresh ${key}.${suffix}.new)
    execute_process(COMMAND sh -c "umask 077 && head -c ${VMBQ_KEY_BYTES} /dev/urandom > \"$0\"" ${fresh}
                    RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        file(REMOVE ${fresh})
        message(FATAL_ERROR "could not create the deployment key ${key}")
    endif()
    file(RENAME ${fresh} ${key} NO_REPLACE RESULT moved)
    file(REMOVE ${fresh})
endfunction()

function(vmbq_install_deployment_key key target)
    vmbq_make_checkout_key(${key})
    file(SIZE ${key} size)
    if(NOT size EQUAL VMBQ_KEY_BYTES)
        message(FATAL_ERROR "${key} holds ${size} bytes, not ${VMBQ_KEY_BYTES}: delete it to make a new key")
    endif()
    get_filename_component(dir ${target} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(COPY_FILE ${key} ${target} ONLY_IF_DIFFERENT)
    file(CHMOD ${target} PERMISSIONS OWNER_READ OWNER_WRITE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED VMBQ_KEY_TARGET)
    vmbq_install_deployment_key(${VMBQ_KEY} ${VMBQ_KEY_TARGET})
endif()
