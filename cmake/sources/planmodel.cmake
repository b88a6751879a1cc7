# Sources of the planmodel area and its tests.
set(PLANMODEL_SOURCES
)
set(TESTS_PLANMODEL_SOURCES
)
