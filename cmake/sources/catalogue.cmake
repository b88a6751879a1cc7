# Sources of the catalogue area and its tests.
set(CATALOGUE_SOURCES
)
set(TESTS_CATALOGUE_SOURCES
)
