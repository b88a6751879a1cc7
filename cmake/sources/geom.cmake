# Sources of the geom area and its tests.
set(GEOM_SOURCES
)
set(TESTS_GEOM_SOURCES
)
