# Sources of the planmodel area and its tests.
set(PLANMODEL_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/Attributes.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/Elements.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/PlanObject.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/PlanObjectSet.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/PlanObjectVisitor.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/interop/LibPartHelpers.cpp
)
set(TESTS_PLANMODEL_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/planmodel/AttributesTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/planmodel/ElementsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/planmodel/LibPartHelpersTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/planmodel/PlanObjectSetTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/planmodel/PlanObjectVisitorTest.cpp
)
