# Sources of the sync area and its tests.
set(SYNC_SOURCES
)
set(TESTS_SYNC_SOURCES
)
