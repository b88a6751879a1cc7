# Sources of the sync area and its tests.
set(SYNC_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/SyncTypes.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/SynchronizationContext.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/Model2APIVisitor.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/AttributeResources.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/ElementResources.cpp
)
set(TESTS_SYNC_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/sync/UndoableSessionTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/sync/SynchronizationContextTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/sync/AttributeResourcesTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/sync/ElementResourcesTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/sync/HostMemoryTest.cpp
)
