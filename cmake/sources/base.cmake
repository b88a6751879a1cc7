# Sources of the base area and its tests.
set(BASE_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ContentCache.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/core/Platform.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/ACUtils.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/ErrorNames.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/ReportWriter.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/HostBoundary.cpp
)
set(TESTS_BASE_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/base/ContentCacheTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/base/FoundationTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/base/HostCoreTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/base/PlatformTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/base/ReportWriterTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/base/TextConversionTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/base/XmlImportTest.cpp
)
