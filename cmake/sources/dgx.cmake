# Sources of the dialog-toolkit area and its tests.
set(DGX_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/dgx/Icons.cpp
    ${CMAKE_SOURCE_DIR}/Src/lumvex/ac/dgx/ProcessWindow.cpp
)
set(TESTS_DGX_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/dgx/IconsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/dgx/ImagesTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/dgx/PanelsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/dgx/ItemControlsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/dgx/EntityListsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/dgx/ListBoxTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/dgx/ProcessWindowTest.cpp
)
