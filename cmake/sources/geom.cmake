# Sources of the geom area and its tests.
set(GEOM_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/lumvex/geom/Geometry.cpp
)
set(TESTS_GEOM_SOURCES
)
