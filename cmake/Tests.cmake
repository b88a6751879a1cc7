# Test executables, one per area (and per generation where the area uses the host).
# Each area's test sources come from its list in cmake/sources.

set(PELMO_TEST_SUPPORT_DIR ${CMAKE_SOURCE_DIR}/tests/support)

# Tests of libraries built once run against the newest generation's stand-in.
set(PELMO_NEWEST_GENERATION 0)
foreach(gen ${PELMO_GENERATIONS})
    if(gen GREATER PELMO_NEWEST_GENERATION)
        set(PELMO_NEWEST_GENERATION ${gen})
    endif()
endforeach()

# Test support built once, without HOST_API_GENERATION (TESTS_SUPPORT_SOURCES); sources that
# need a generation's records go to TESTS_SUPPORT_GENERATION_SOURCES and are built into each
# host test. The shared main resets the stand-in before every test.
set(_support_sources ${TESTS_SUPPORT_SOURCES})
if(EXISTS ${PELMO_TEST_SUPPORT_DIR}/TestMain.cpp)
    list(APPEND _support_sources ${PELMO_TEST_SUPPORT_DIR}/TestMain.cpp)
endif()
add_library(pelmo_test_support STATIC ${_support_sources})
target_include_directories(pelmo_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests
    ${PELMO_INCLUDE_DIRS} ${CMAKE_SOURCE_DIR}/hostsim/include)
target_compile_definitions(pelmo_test_support PUBLIC
    PELMO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    PELMO_ADDON_DATA_DIR="${CMAKE_SOURCE_DIR}/AddOnData")
target_link_libraries(pelmo_test_support PUBLIC GTest::gmock GTest::gtest Boost::headers
    Boost::filesystem)

# The Google Test headers are precompiled once, by a target with no definitions of its own
# (the compiler refuses a precompiled header made with a definition the user lacks), and
# every test executable reuses them.
file(WRITE ${CMAKE_BINARY_DIR}/pelmo_test_pch.cpp "int main() { return 0; }\n")
add_executable(pelmo_test_pch ${CMAKE_BINARY_DIR}/pelmo_test_pch.cpp)
target_link_libraries(pelmo_test_pch PRIVATE GTest::gmock GTest::gtest)
target_precompile_headers(pelmo_test_pch PRIVATE <gmock/gmock.h> <gtest/gtest.h>)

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
    target_precompile_headers(${name} REUSE_FROM pelmo_test_pch)
    # One process per executable: starting a process per case costs more than the cases
    # themselves, most of all under the sanitizers.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
endfunction()

# Geometry needs no host.
pelmo_test(tests_geom "${TESTS_GEOM_SOURCES}" lumvex_geom GTest::gtest_main Boost::headers)

# The catalogue is built once.
if(TARGET pelmo_catalogue_ac${PELMO_NEWEST_GENERATION})
    pelmo_test(tests_catalogue "${TESTS_CATALOGUE_SOURCES}" pelmo_test_support
               pelmo_catalogue_ac${PELMO_NEWEST_GENERATION})
endif()

foreach(gen ${PELMO_GENERATIONS})
    set(sfx _ac${gen})
    foreach(area base planmodel sync dgx paint app zulpa)
        string(TOUPPER ${area} _AREA)
        if(area STREQUAL "zulpa")
            set(_lib zulpa${sfx})
        else()
            set(_lib pelmo_${area}${sfx})
        endif()
        if(TESTS_${_AREA}_SOURCES)
            pelmo_test(tests_${area}${sfx}
                       "${TESTS_${_AREA}_SOURCES};${TESTS_SUPPORT_GENERATION_SOURCES}"
                       pelmo_test_support ${_lib})
        endif()
    endforeach()
    # Entity lists are tested with catalogue elements.
    if(TARGET tests_dgx${sfx})
        target_link_libraries(tests_dgx${sfx} PRIVATE pelmo_catalogue${sfx})
    endif()
endforeach()

# The add-on module loaded by the host program: its entry points and the host program's files
# (one executable per generation), and the demo against its expected summary.
foreach(gen ${PELMO_GENERATIONS})
    set(sfx _ac${gen})
    if(TARGET Pelmo_AC${gen} AND TESTS_SHELL_SOURCES)
        pelmo_addon_folder(${gen} _folder)
        pelmo_test(tests_shell${sfx} "${TESTS_SHELL_SOURCES};${TESTS_SUPPORT_GENERATION_SOURCES}"
                   pelmo_test_support pelmo_hostprogram${sfx})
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

# The demo played with every host call of its path failing in turn, each run in a child
# process: built once, for the newest generation.
set(_gen ${PELMO_NEWEST_GENERATION})
if(TARGET Pelmo_AC${_gen} AND TESTS_SWEEP_SOURCES)
    pelmo_addon_folder(${_gen} _folder)
    pelmo_test(tests_sweep_ac${_gen} "${TESTS_SWEEP_SOURCES};${TESTS_SUPPORT_GENERATION_SOURCES}"
               pelmo_test_support pelmo_hostprogram_ac${_gen})
    target_compile_definitions(tests_sweep_ac${_gen} PRIVATE
        PELMO_ADDON_FOLDER="${_folder}"
        PELMO_DEMO_DIR="${CMAKE_SOURCE_DIR}/demo")
    add_dependencies(tests_sweep_ac${_gen} Pelmo_AC${_gen})
endif()
