# Installs the built library into a scratch prefix, then configures, builds and runs the example host
# against that prefix alone, as a host application outside this tree would.

file(REMOVE_RECURSE "${WORK_DIR}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Failed: ${ARGN}\n${output}")
    endif()
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix")
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix")
run(${CMAKE_COMMAND} --build "${WORK_DIR}/build")

# The host opens the embedded database below its per-user data folder: keep that in the scratch folder.
file(MAKE_DIRECTORY "${WORK_DIR}/data/Morvane/host/Database")
run(${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${WORK_DIR}/data" "${WORK_DIR}/build/host")
