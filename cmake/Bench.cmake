# Benchmarks (Google Benchmark), built against host generation 26.

# A benchmark of one source with the catalogue generator, linked against `library`.
function(pelmo_bench name source library)
    if(NOT TARGET ${library})
        return()
    endif()
    add_executable(${name} ${CMAKE_SOURCE_DIR}/bench/${source} ${CATALOGUE_GENERATOR_SOURCES})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        PELMO_ADDON_DATA_DIR="${CMAKE_SOURCE_DIR}/AddOnData")
    target_link_libraries(${name} PRIVATE ${library} benchmark::benchmark)
endfunction()

# Catalogue import against pugixml's plain load of the same generated files.
pelmo_bench(bench_catalogue CatalogueImportBench.cpp pelmo_catalogue_ac26)
# The colour manager's opening (import and palette rebuild) against the import alone.
pelmo_bench(bench_colour_manager ColorManagerOpenBench.cpp pelmo_app_ac26)
# One paint-mode click on projects of 100, 1,000 and 10,000 elements.
pelmo_bench(bench_paint_click PaintClickBench.cpp pelmo_paint_ac26)
# Placement of palettes against the synchronisation context's bare write of their materials.
pelmo_bench(bench_placement PlacementBench.cpp pelmo_app_ac26)
