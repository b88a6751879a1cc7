# Sources of the hostsim area and its tests.
set(HOSTSIM_SOURCES
)
set(TESTS_SUPPORT_SOURCES
)
