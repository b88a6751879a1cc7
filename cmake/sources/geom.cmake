# Sources of the geom area and its tests.
set(GEOM_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/lumvex/geom/Geometry.cpp
)
set(TESTS_GEOM_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/geom/ToleranceAndBoxTests.cpp
    ${CMAKE_SOURCE_DIR}/tests/geom/LineTests.cpp
    ${CMAKE_SOURCE_DIR}/tests/geom/IntersectionTests.cpp
    ${CMAKE_SOURCE_DIR}/tests/geom/CircleTests.cpp
    ${CMAKE_SOURCE_DIR}/tests/geom/VariantCurveTests.cpp
    ${CMAKE_SOURCE_DIR}/tests/geom/PolyCurveTests.cpp
    ${CMAKE_SOURCE_DIR}/tests/geom/PointInShapeTests.cpp
    ${CMAKE_SOURCE_DIR}/tests/geom/ReferencePropertyTests.cpp
)
