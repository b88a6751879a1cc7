# Benchmarks (Google Benchmark), built against host generation 26.
if(TARGET pelmo_catalogue_ac26)
    # Catalogue import against pugixml's plain load of the same generated files.
    add_executable(bench_catalogue
        ${CMAKE_SOURCE_DIR}/bench/CatalogueImportBench.cpp
        ${CATALOGUE_GENERATOR_SOURCES})
    target_include_directories(bench_catalogue PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(bench_catalogue PRIVATE
        PELMO_ADDON_DATA_DIR="${CMAKE_SOURCE_DIR}/AddOnData")
    target_link_libraries(bench_catalogue PRIVATE pelmo_catalogue_ac26 benchmark::benchmark)
endif()

if(TARGET pelmo_app_ac26)
    # The colour manager's opening (import and palette rebuild) against the import alone.
    add_executable(bench_colour_manager
        ${CMAKE_SOURCE_DIR}/bench/ColorManagerOpenBench.cpp
        ${CATALOGUE_GENERATOR_SOURCES})
    target_include_directories(bench_colour_manager PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(bench_colour_manager PRIVATE
        PELMO_ADDON_DATA_DIR="${CMAKE_SOURCE_DIR}/AddOnData")
    target_link_libraries(bench_colour_manager PRIVATE pelmo_app_ac26 benchmark::benchmark)
endif()
