# Sources of the paint area (paint mode and surface picking) and its tests.
set(PAINT_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/SurfacePicking.cpp
)
set(TESTS_PAINT_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/paint/SurfacePickingTest.cpp
)
