# Installs the built library into a scratch prefix, then configures, builds and runs the example host
# against that prefix alone, as a host application outside this tree would.

file(REMOVE_RECURSE "${WORK_DIR}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Failed: ${ARGN}\n${output}")
    endif()
    set(output "${output}" PARENT_SCOPE)
endfunction()

run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix")
# The host is compiled as this tree is (a sanitized library needs a sanitized host to link).
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${WORK_DIR}/build" "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix"
    "-DCMAKE_CXX_COMPILER=${HOST_CXX_COMPILER}" "-DCMAKE_CXX_FLAGS=${HOST_CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${HOST_LINKER_FLAGS}")
run(${CMAKE_COMMAND} --build "${WORK_DIR}/build")

# The host opens the embedded database below its per-user data folder, kept in the scratch folder:
# a copy of the installed sample database.
file(COPY "${WORK_DIR}/prefix/share/ostiv/Database/kavro-ostiv.sqlite" DESTINATION "${WORK_DIR}/data/Morvane/host/Database")
run(${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${WORK_DIR}/data" "${WORK_DIR}/build/host")
if(NOT output MATCHES "СМ-2024-001\tАО «Стройзаказчик»")
    message(FATAL_ERROR "The host did not list the sample documents:\n${output}")
endif()
