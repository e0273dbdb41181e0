# The deployment key file beside the programs of this preset: a copy of the
# checkout's one key (cmake/DeploymentKeyFile.cmake), build/vmbq.key by default.
include(${CMAKE_CURRENT_LIST_DIR}/DeploymentKeyFile.cmake)
set(VMBQ_CHECKOUT_KEY ${PROJECT_SOURCE_DIR}/build/vmbq.key CACHE FILEPATH
    "The deployment key every preset's programs read (made when missing)")
set(VMBQ_KEY_FILE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/vmbq.key)
vmbq_install_deployment_key(${VMBQ_CHECKOUT_KEY} ${VMBQ_KEY_FILE})
# A new checkout key reaches this preset at its next build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VMBQ_CHECKOUT_KEY})
