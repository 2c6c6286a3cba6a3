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

# Without a working database the host says what is missing.
execute_process(COMMAND ${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${WORK_DIR}/data" "${WORK_DIR}/build/host"
                RESULT_VARIABLE result ERROR_VARIABLE output)
if(NOT result EQUAL 1 OR NOT output MATCHES "No working database at .*/Morvane/host/Database/kavro-ostiv.sqlite")
    message(FATAL_ERROR "The host did not say that its database is missing (${result}):\n${output}")
endif()

# The host opens the embedded database below its per-user data folder, kept in the scratch folder:
# a copy of the installed sample database.
file(COPY "${WORK_DIR}/prefix/share/ostiv/Database/kavro-ostiv.sqlite" DESTINATION "${WORK_DIR}/data/Morvane/host/Database")
run(${CMAKE_COMMAND} -E env "XDG_DATA_HOME=${WORK_DIR}/data" "${WORK_DIR}/build/host")
if(NOT output MATCHES "СМ-2024-001\tАО «Стройзаказчик»")
    message(FATAL_ERROR "The host did not list the sample documents:\n${output}")
endif()

# The installed sample host finds the library through its own run path, with no help.
run(${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH "XDG_DATA_HOME=${WORK_DIR}/data" "${WORK_DIR}/prefix/bin/ostiv" vat)
if(NOT output MATCHES "НДС 20%")
    message(FATAL_ERROR "The installed ostiv did not list the VAT rates:\n${output}")
endif()

# pkg-config describes the installed package: a host built with its flags alone links.
set(ENV{PKG_CONFIG_PATH} "${WORK_DIR}/prefix/${LIBDIR}/pkgconfig")
run(pkg-config --modversion OstivShared)
if(NOT output MATCHES "^${VERSION}")
    message(FATAL_ERROR "pkg-config reports version ${output}, not ${VERSION}")
endif()
run(pkg-config --cflags --libs OstivShared)
string(STRIP "${output}" flags)
separate_arguments(flags UNIX_COMMAND "${HOST_CXX_FLAGS} ${flags} ${HOST_LINKER_FLAGS}")
run(${HOST_CXX_COMPILER} -std=c++17 -fPIC ${SOURCE_DIR}/main.cpp -o ${WORK_DIR}/host-pkgconfig ${flags})
