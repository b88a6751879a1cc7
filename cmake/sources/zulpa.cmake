# Sources of the zulpa area and its tests.
set(ZULPA_SOURCES
)
set(TESTS_ZULPA_SOURCES
)
