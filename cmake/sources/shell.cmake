# Sources of the add-on module (the shell the host sees), the host program and their tests.
set(SHELL_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/Main.cpp
)
# The host program without its main (the tests use the same sources); it reads error names with
# the add-on's table.
set(HOSTPROGRAM_SOURCES
    ${CMAKE_SOURCE_DIR}/hostsim/program/Session.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/program/ProjectFile.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/program/ProjectReader.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/program/ProjectWriter.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/program/Scenario.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/program/AddOnModule.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/program/Summary.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/program/Pictures.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/ErrorNames.cpp
)
set(HOSTPROGRAM_MAIN ${CMAKE_SOURCE_DIR}/hostsim/program/HostMain.cpp)
set(TESTS_SHELL_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/shell/EntryPointsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/shell/HostProgramTest.cpp
)
# The fault sweep of the demo (the newest generation only).
set(TESTS_SWEEP_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/sweep/FaultSweepTest.cpp
)
