# Sources of the base area and its tests.
set(BASE_SOURCES
)
set(TESTS_BASE_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/base/HostCoreTest.cpp
)
