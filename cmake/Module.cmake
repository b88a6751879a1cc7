# The add-on module of one generation, laid out in its add-on folder as the host expects it, and
# the host program that loads it.

# Where the add-on folder of a generation is laid out.
function(pelmo_addon_folder gen out)
    set(${out} ${CMAKE_BINARY_DIR}/addon-ac${gen} PARENT_SCOPE)
endfunction()

function(pelmo_add_module gen)
    set(sfx _ac${gen})
    set(module Pelmo_AC${gen})
    pelmo_addon_folder(${gen} folder)

    # A loadable module: the host finds it with dlopen, nothing links it. The stand-in is a
    # shared dependency (one host per process); every static library stays inside.
    add_library(${module} MODULE ${SHELL_SOURCES})
    target_link_libraries(${module} PRIVATE pelmo_paint${sfx})
    set_target_properties(${module} PROPERTIES
        PREFIX "" SUFFIX ".so"
        LIBRARY_OUTPUT_DIRECTORY ${folder}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/linker/addon.map)
    target_link_options(${module} PRIVATE
        -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/linker/addon.map
        -Wl,--exclude-libs,ALL)
    if(NOT PELMO_SANITIZE AND NOT PELMO_FUZZ)
        target_link_options(${module} PRIVATE -Wl,--no-undefined)
    endif()
    # The rest of the add-on folder: catalogue, resource file, icons, texture library and
    # master-script templates.
    add_custom_command(TARGET ${module} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/AddOnData ${folder}
        VERBATIM)

    add_library(pelmo_hostprogram${sfx} OBJECT ${HOSTPROGRAM_SOURCES})
    target_link_libraries(pelmo_hostprogram${sfx} PUBLIC hostsim${sfx} ${PELMO_PUGIXML}
                          Boost::filesystem ${CMAKE_DL_LIBS})
    target_include_directories(pelmo_hostprogram${sfx} PUBLIC ${CMAKE_SOURCE_DIR}/hostsim/program)
    target_include_directories(pelmo_hostprogram${sfx} PRIVATE ${CMAKE_SOURCE_DIR}/Src)

    add_executable(pelmo-host-ac${gen} ${HOSTPROGRAM_MAIN})
    target_compile_definitions(pelmo-host-ac${gen} PRIVATE HOST_API_GENERATION_TEXT="${gen}")
    target_link_libraries(pelmo-host-ac${gen} PRIVATE pelmo_hostprogram${sfx})
    add_dependencies(pelmo-host-ac${gen} ${module})
endfunction()
