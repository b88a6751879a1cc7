# Fuzz target of the catalogue import (clang with libFuzzer), built against generation 26.
# Configure with PELMO_FUZZ=ON and a clang compiler; only the target's own libraries are
# built when the target alone is asked for.
if(TARGET pelmo_catalogue_ac26)
    add_executable(fuzz_catalogue
        ${CMAKE_SOURCE_DIR}/fuzz/CatalogueImportFuzzer.cpp
        ${CMAKE_SOURCE_DIR}/tests/support/HostSetup.cpp)
    target_include_directories(fuzz_catalogue PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_compile_definitions(fuzz_catalogue PRIVATE
        PELMO_ADDON_DATA_DIR="${CMAKE_SOURCE_DIR}/AddOnData")
    target_link_libraries(fuzz_catalogue PRIVATE pelmo_catalogue_ac26)
    target_link_options(fuzz_catalogue PRIVATE -fsanitize=fuzzer)
endif()
