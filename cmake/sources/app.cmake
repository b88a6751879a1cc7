# Sources of the app area (the paint application's model and controllers) and its tests.
set(APP_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/ApplicationState.cpp
    ${CMAKE_SOURCE_DIR}/Src/controllers/VariationNameIndex.cpp
    ${CMAKE_SOURCE_DIR}/Src/controllers/ColorManagerController.cpp
    ${CMAKE_SOURCE_DIR}/Src/controllers/MasterGDL.cpp
    ${CMAKE_SOURCE_DIR}/Src/controllers/Placement.cpp
)
set(TESTS_APP_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/app/ColorManagerFixture.cpp
    ${CMAKE_SOURCE_DIR}/tests/app/ColorCascadeTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/app/PaletteRebuildTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/app/PaletteEditTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/app/MasterGDLTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/app/PlacementTest.cpp
)
list(APPEND APP_SOURCES
    ${CMAKE_SOURCE_DIR}/Src/Utils.cpp
    ${CMAKE_SOURCE_DIR}/Src/ListBindings.cpp
    ${CMAKE_SOURCE_DIR}/Src/view/ColorManagerDialog.cpp
)
list(APPEND TESTS_APP_SOURCES
    ${CMAKE_SOURCE_DIR}/tests/app/UtilsTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/app/ColorManagerDialogTest.cpp
)
