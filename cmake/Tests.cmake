# Test executables, one per area (and per generation where the area uses the host).
# Each area's test sources come from its list in cmake/sources.

set(PELMO_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)

function(pelmo_test name sources)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        PELMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        PELMO_ADDON_DATA_DIR="${CMAKE_SOURCE_DIR}/AddOnData")
    target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest)
    target_precompile_headers(${name} PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
    # One process per executable: starting a process per case costs more than the cases
    # themselves, most of all under the sanitizers.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
endfunction()

# Geometry needs no host.
pelmo_test(tests_geom "${TESTS_GEOM_SOURCES}" lumvex_geom GTest::gtest_main Boost::headers)

foreach(gen ${PELMO_GENERATIONS})
    set(sfx _ac${gen})
    # The shared main resets the stand-in before every test.
    set(_main ${PELMO_TEST_SUPPORT_DIR}/TestMain.cpp)
    if(NOT EXISTS ${_main})
        set(_main "")
    endif()
    foreach(area base catalogue planmodel sync dgx paint)
        string(TOUPPER ${area} _AREA)
        if(TESTS_${_AREA}_SOURCES)
            set(_lib pelmo_${area}${sfx})
            pelmo_test(tests_${area}${sfx} "${TESTS_${_AREA}_SOURCES};${TESTS_SUPPORT_SOURCES};${_main}" ${_lib})
        endif()
    endforeach()
    # Entity lists are tested with catalogue elements.
    if(TARGET tests_dgx${sfx})
        target_link_libraries(tests_dgx${sfx} PRIVATE pelmo_catalogue${sfx})
    endif()
    if(TESTS_APP_SOURCES)
        pelmo_test(tests_app${sfx} "${TESTS_APP_SOURCES};${TESTS_SUPPORT_SOURCES};${_main}" pelmo_app${sfx})
    endif()
    if(TESTS_ZULPA_SOURCES)
        pelmo_test(tests_zulpa${sfx} "${TESTS_ZULPA_SOURCES};${TESTS_SUPPORT_SOURCES};${_main}" zulpa${sfx})
    endif()
endforeach()

# The add-on module loaded by the host program: its entry points and the host program's files
# (one executable per generation), and the demo against its expected summary.
foreach(gen ${PELMO_GENERATIONS})
    set(sfx _ac${gen})
    if(TARGET Pelmo_AC${gen} AND TESTS_SHELL_SOURCES)
        pelmo_addon_folder(${gen} _folder)
        pelmo_test(tests_shell${sfx} "${TESTS_SHELL_SOURCES};${TESTS_SUPPORT_SOURCES};${PELMO_TEST_SUPPORT_DIR}/TestMain.cpp"
                   pelmo_hostprogram${sfx})
        target_compile_definitions(tests_shell${sfx} PRIVATE
            PELMO_ADDON_FOLDER="${_folder}"
            PELMO_MODULE_PATH="${_folder}/Pelmo_AC${gen}.so"
            PELMO_DEMO_DIR="${CMAKE_SOURCE_DIR}/demo")
        add_dependencies(tests_shell${sfx} Pelmo_AC${gen})
        add_test(NAME demo${sfx}
                 COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:pelmo-host-ac${gen}>
                         -DADDON=${_folder} -DDEMO=${CMAKE_SOURCE_DIR}/demo
                         -DOUT=${CMAKE_BINARY_DIR}/demo-out${sfx}
                         -P ${CMAKE_SOURCE_DIR}/cmake/RunDemo.cmake)
    endif()
endforeach()
