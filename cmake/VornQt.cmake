# Qt layers: render (Qt Gui only), ui (Qt Widgets), the VornA and vorn executables.
file(GLOB_RECURSE VORN_RENDER_SRC CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/render/*.cpp"
     "${CMAKE_SOURCE_DIR}/src/render/*.h")
add_library(vorn_render STATIC ${VORN_RENDER_SRC})
find_package(ZLIB REQUIRED)
target_link_libraries(vorn_render PUBLIC vorn_core Qt6::Gui Qt6::Svg PRIVATE ZLIB::ZLIB)

file(GLOB_RECURSE VORN_UI_SRC CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/ui/*.cpp"
     "${CMAKE_SOURCE_DIR}/src/ui/*.h")
list(FILTER VORN_UI_SRC INCLUDE REGEX "\\.(cpp|h)$")
if(VORN_UI_SRC)
  add_library(vorn_ui STATIC ${VORN_UI_SRC})
  target_link_libraries(vorn_ui PUBLIC vorn_render Qt6::Widgets Qt6::PrintSupport Qt6::Network)
  # The program's icon inside the program, for its windows when it is not installed.
  qt_add_resources(vorn_ui "vorn_ui_icons" PREFIX "/icons" BASE "${CMAKE_SOURCE_DIR}/data/icons"
                   FILES "${CMAKE_SOURCE_DIR}/data/icons/app.svg")
else()
  add_library(vorn_ui INTERFACE)
  target_link_libraries(vorn_ui INTERFACE vorn_render Qt6::Widgets Qt6::PrintSupport Qt6::Network)
endif()

# Installed data is looked up beside the executable: copy data/ there on every build.
add_custom_target(vorn_data ALL
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/data -DDST=${CMAKE_BINARY_DIR}
          -P ${CMAKE_SOURCE_DIR}/cmake/CopyData.cmake
  COMMENT "Copying vorn.lan, help pages and the demo project beside the executables")

if(EXISTS "${CMAKE_SOURCE_DIR}/src/main/VornA.cpp")
  add_executable(VornA "${CMAKE_SOURCE_DIR}/src/main/VornA.cpp")
  target_link_libraries(VornA PRIVATE vorn_ui)
  add_dependencies(VornA vorn_data)
endif()

# Pictures of the windows for docs/screenshots (scripts/screenshots); not installed.
if(EXISTS "${CMAKE_SOURCE_DIR}/src/main/screenshots.cpp")
  add_executable(vorn_screenshots "${CMAKE_SOURCE_DIR}/src/main/screenshots.cpp")
  target_link_libraries(vorn_screenshots PRIVATE vorn_ui)
  add_dependencies(vorn_screenshots vorn_data)
endif()

file(GLOB VORN_CLI_SRC CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/cli/*.cpp")
add_executable(vorn "${CMAKE_SOURCE_DIR}/src/main/vorn.cpp" ${VORN_CLI_SRC})
target_link_libraries(vorn PRIVATE vorn_core vorn_render)
add_dependencies(vorn vorn_data)

include(cmake/VornInstall.cmake)
include(cmake/VornPackage.cmake)
