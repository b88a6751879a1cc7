# Sources of the hostsim area and its tests.
set(HOSTSIM_SOURCES
    ${CMAKE_SOURCE_DIR}/hostsim/src/GSRoot.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/src/HostState.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/src/IOLocation.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/src/LibParts.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/src/Resources.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/src/Attributes.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/src/Elements.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/src/ParamCopy.cpp
    ${CMAKE_SOURCE_DIR}/hostsim/src/Selectors.cpp
)
set(TESTS_SUPPORT_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/support/TempFolder.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/HostSetup.cpp
)
