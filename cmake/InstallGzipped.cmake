include_guard(GLOBAL)

# kora_install_gzipped(SOURCE DESTINATION [RENAME name])
# Installs SOURCE compressed as DESTINATION/<name>.gz (name defaults to SOURCE's file
# name), as Debian wants manual pages and changelogs. gzip -n leaves the name and time
# out of the header, so that the same source always gives the same bytes.
function(kora_install_gzipped source destination)
    cmake_parse_arguments(ARG "" "RENAME" "" ${ARGN})
    get_filename_component(source "${source}" ABSOLUTE)
    if(ARG_RENAME)
        set(name "${ARG_RENAME}")
    else()
        get_filename_component(name "${source}" NAME)
    endif()
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${source}")
    set(output "${PROJECT_BINARY_DIR}/gzipped/${relative}/${name}.gz")
    get_filename_component(folder "${output}" DIRECTORY)
    add_custom_command(
        OUTPUT "${output}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${folder}"
        COMMAND gzip -9 -n -c "${source}" > "${output}"
        DEPENDS "${source}"
        COMMENT "Compressing ${relative}"
        VERBATIM)
    string(MAKE_C_IDENTIFIER "gzip_${relative}_${name}" target)
    add_custom_target(${target} ALL DEPENDS "${output}")
    install(FILES "${output}" DESTINATION "${destination}")
endfunction()
