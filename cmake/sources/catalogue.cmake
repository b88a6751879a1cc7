# Sources of the catalogue area and its tests.
set(CATALOGUE_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/model/ProductDBElements.cpp
    ${CMAKE_SOURCE_DIR}/Src/model/VariationName.cpp
    ${CMAKE_SOURCE_DIR}/Src/model/ProductDB.cpp
    ${CMAKE_SOURCE_DIR}/Src/model/PelmoImport.cpp
)
# Catalogues of any size, shared by the tests and the benchmark.
set(CATALOGUE_GENERATOR_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/catalogue/gen/CatalogueGenerator.cpp
)
set(TESTS_CATALOGUE_SOURCES
    ${CATALOGUE_GENERATOR_SOURCES}
    ${CMAKE_SOURCE_DIR}/tests/catalogue/ProductDBElementsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/catalogue/ProductDBTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/catalogue/CatalogueImportFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/catalogue/CatalogueImportTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/catalogue/SampleCatalogueTest.cpp
)
