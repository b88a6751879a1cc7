# Sources of the zulpa area and its tests (with the tests of the stand-in's project).
set(ZULPA_SOURCES
    ${CMAKE_SOURCE_DIR}/zulpa_lib/src/ACUtils.cpp
    ${CMAKE_SOURCE_DIR}/zulpa_lib/src/ToolboxHelpers.cpp
    ${CMAKE_SOURCE_DIR}/zulpa_lib/src/generic/Environment.cpp
    ${CMAKE_SOURCE_DIR}/zulpa_lib/src/generic/GenericHelpers.cpp
    ${CMAKE_SOURCE_DIR}/zulpa_lib/src/generic/Interface.cpp
    ${CMAKE_SOURCE_DIR}/zulpa_lib/src/generic/LibraryManager.cpp
    ${CMAKE_SOURCE_DIR}/zulpa_lib/src/generic/LibraryPart.cpp
    ${CMAKE_SOURCE_DIR}/zulpa_lib/src/libpart/ObjectData.cpp
    ${CMAKE_SOURCE_DIR}/zulpa_lib/src/libpart/Smart_AddParT.cpp
)
set(TESTS_ZULPA_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/hostsim/AttributesTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/hostsim/ElementsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/hostsim/SelectorsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/zulpa/PassThroughTest.cpp
)
