# Sources of the paint area (the palette, paint mode and surface picking) and its tests.
set(PAINT_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/SurfacePicking.cpp
    ${CMAKE_SOURCE_DIR}/Src/controllers/PaletteController.cpp
    ${CMAKE_SOURCE_DIR}/Src/controllers/PaintMode.cpp
    ${CMAKE_SOURCE_DIR}/Src/controllers/SelectionEventGuard.cpp
    ${CMAKE_SOURCE_DIR}/Src/SurfaceHandlers.cpp
)
set(TESTS_PAINT_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/paint/SurfacePickingTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/paint/PaintModeTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/paint/SelectionEventGuardTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/paint/SurfaceHandlersTest.cpp
)
list(APPEND PAINT_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/view/PaletteDialog.cpp
)
list(APPEND TESTS_PAINT_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/app/ColorManagerFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/paint/PaletteFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/paint/PaletteControllerTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/paint/PaletteDialogTest.cpp
)
