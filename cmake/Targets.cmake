# Library targets. Areas that depend on the host are built once per generation
# (suffix _ac24, _ac25, _ac26), with HOST_API_GENERATION as the one definition
# that tells them apart.

# pugixml is linked statically, and its symbols stay inside whatever module links it: the add-on
# does not share an XML library with its host.
if(TARGET pugixml::static)
    set(PELMO_PUGIXML pugixml::static)
else()
    set(PELMO_PUGIXML pugixml::pugixml)
endif()

set(PELMO_INCLUDE_DIRS
    ${CMAKE_SOURCE_DIR}/Src
    ${CMAKE_SOURCE_DIR}/zulpa_lib/src)

# A static library of the given sources (shared with SHARED after the sources), or an
# interface library while the area has none.
function(pelmo_library name sources)
    set(_kind STATIC)
    if("SHARED" IN_LIST ARGN)
        set(_kind SHARED)
    endif()
    if(sources)
        add_library(${name} ${_kind} ${sources})
        target_include_directories(${name} PUBLIC ${PELMO_INCLUDE_DIRS})
        set(${name}_SCOPE PUBLIC PARENT_SCOPE)
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PELMO_INCLUDE_DIRS})
    endif()
endfunction()

function(pelmo_link name)
    get_target_property(_type ${name} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
        target_link_libraries(${name} INTERFACE ${ARGN})
    else()
        target_link_libraries(${name} PUBLIC ${ARGN})
    endif()
endfunction()

# Libraries built once: their sources see no generation's records. They are compiled
# without HOST_API_GENERATION, so a generation-dependent host header (APITypeIds.hpp and all
# that include it) stops the build; host calls resolve against hostsim_ac<N> where an
# executable links them.
function(pelmo_add_generation_independent)
    # Geometry: templates on GLM vectors, no host calls.
    pelmo_library(lumvex_geom "${GEOM_SOURCES}")
    pelmo_link(lumvex_geom glm::glm Boost::headers)

    # Paint catalogue; pelmo_catalogue_ac<N> adds the generation's foundation.
    pelmo_library(pelmo_catalogue "${CATALOGUE_SOURCES}")
    target_include_directories(pelmo_catalogue ${pelmo_catalogue_SCOPE} ${CMAKE_SOURCE_DIR}/hostsim/include)
    if(NOT CATALOGUE_SOURCES)
        target_include_directories(pelmo_catalogue INTERFACE ${CMAKE_SOURCE_DIR}/hostsim/include)
    endif()
    pelmo_link(pelmo_catalogue ${PELMO_PUGIXML} utf8cpp Boost::headers Boost::filesystem glm::glm)
endfunction()

function(pelmo_add_generation gen)
    set(sfx _ac${gen})

    # The stand-in is one shared library per generation: the host program and the add-on
    # module link the same instance of its state, and the module never embeds it.
    pelmo_library(hostsim${sfx} "${HOSTSIM_SOURCES}" SHARED)
    target_include_directories(hostsim${sfx} ${hostsim${sfx}_SCOPE} ${CMAKE_SOURCE_DIR}/hostsim/include)
    if(NOT HOSTSIM_SOURCES)
        target_include_directories(hostsim${sfx} INTERFACE ${CMAKE_SOURCE_DIR}/hostsim/include)
    endif()
    get_target_property(_type hostsim${sfx} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
        target_compile_definitions(hostsim${sfx} INTERFACE HOST_API_GENERATION=${gen})
    else()
        target_compile_definitions(hostsim${sfx} PUBLIC HOST_API_GENERATION=${gen})
    endif()
    pelmo_link(hostsim${sfx} ${PELMO_PUGIXML} utf8cpp Boost::headers Boost::filesystem
               PNG::PNG JPEG::JPEG ${CMAKE_DL_LIBS})
    if(PELMO_PUGIXML STREQUAL "pugixml::static" AND HOSTSIM_SOURCES)
        target_link_options(hostsim${sfx} PRIVATE -Wl,--exclude-libs,libpugixml.a)
    endif()

    # Foundation: exceptions, conversions, platform layer, XML import, report writer.
    pelmo_library(pelmo_base${sfx} "${BASE_SOURCES}")
    pelmo_link(pelmo_base${sfx} hostsim${sfx} ${PELMO_PUGIXML} utf8cpp Boost::headers
               Boost::filesystem glm::glm)
    if(PELMO_PUGIXML STREQUAL "pugixml::static")
        target_link_options(pelmo_base${sfx} INTERFACE -Wl,--exclude-libs,libpugixml.a)
    endif()

    # Paint catalogue (built once) on this generation's foundation.
    add_library(pelmo_catalogue${sfx} INTERFACE)
    target_link_libraries(pelmo_catalogue${sfx} INTERFACE pelmo_catalogue pelmo_base${sfx})

    # Host-API compatibility library.
    pelmo_library(zulpa${sfx} "${ZULPA_SOURCES}")
    pelmo_link(zulpa${sfx} pelmo_base${sfx})

    # Plan-object model and library-part parameter helpers.
    pelmo_library(pelmo_planmodel${sfx} "${PLANMODEL_SOURCES}")
    pelmo_link(pelmo_planmodel${sfx} pelmo_base${sfx} lumvex_geom)

    # Synchronisation context, undoable commands, attribute and element resources.
    pelmo_library(pelmo_sync${sfx} "${SYNC_SOURCES}")
    pelmo_link(pelmo_sync${sfx} pelmo_planmodel${sfx} zulpa${sfx})

    # Dialog toolkit: icons, process window.
    pelmo_library(pelmo_dgx${sfx} "${DGX_SOURCES}")
    pelmo_link(pelmo_dgx${sfx} pelmo_base${sfx} glm::glm)

    # Paint application: state, colour-manager controller, master GDL scripts.
    pelmo_library(pelmo_app${sfx} "${APP_SOURCES}")
    pelmo_link(pelmo_app${sfx} pelmo_catalogue${sfx} pelmo_sync${sfx} pelmo_dgx${sfx})

    # The palette controller, paint mode and surface picking.
    pelmo_library(pelmo_paint${sfx} "${PAINT_SOURCES}")
    pelmo_link(pelmo_paint${sfx} pelmo_app${sfx} pelmo_sync${sfx} lumvex_geom)

    # The add-on module and the host program.
    pelmo_add_module(${gen})
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Module.cmake)
