# The window program sulam32: a Qt 6 Widgets shell over the toolkit-free core. Only this file and
# the targets it makes know Qt; sulam_core never links it.
find_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)

# The window class and the start-up steps, shared by sulam32, the window tests and benchmarks.
add_library(sulam_window STATIC
  ${CMAKE_CURRENT_LIST_DIR}/document_picture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document_picture.h
  ${CMAKE_CURRENT_LIST_DIR}/find_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/find_dialog.h
  ${CMAKE_CURRENT_LIST_DIR}/input_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_editor.h
  ${CMAKE_CURRENT_LIST_DIR}/picture_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_view.h
  ${CMAKE_CURRENT_LIST_DIR}/text_decoding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_decoding.h
  ${CMAKE_CURRENT_LIST_DIR}/dlg_temu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dlg_temu.h
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line.h
  ${CMAKE_CURRENT_LIST_DIR}/help_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_window.h
  ${CMAKE_CURRENT_LIST_DIR}/input_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_text.h
  ${CMAKE_CURRENT_LIST_DIR}/picture_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_files.h
  ${CMAKE_CURRENT_LIST_DIR}/program_start.cpp
  ${CMAKE_CURRENT_LIST_DIR}/program_start.h
  ${CMAKE_CURRENT_LIST_DIR}/reader_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/reader_bytes.h
  ${CMAKE_CURRENT_LIST_DIR}/tally_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tally_line.h
  ${CMAKE_CURRENT_LIST_DIR}/text_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/text_files.h)
set_target_properties(sulam_window PROPERTIES AUTOMOC ON)
target_compile_definitions(sulam_window PRIVATE SULAM_VERSION="${PROJECT_VERSION}")
sulam_layer_root(sulam_window app)
target_link_libraries(sulam_window PUBLIC sulam_image sulam_layout Qt6::Widgets Qt6::PrintSupport)
# The window's icon, the desktop entry's icon drawn at the usual sizes (tools/icon_png.sh).
set(SULAM_ICON_SIZES 16 24 32 48 64 128 256)
list(TRANSFORM SULAM_ICON_SIZES REPLACE "(.+)" "${PROJECT_SOURCE_DIR}/data/icons/sulam32-\\1.png" OUTPUT_VARIABLE SULAM_ICON_FILES)
qt_add_resources(sulam_window sulam32_icons PREFIX / BASE ${PROJECT_SOURCE_DIR}/data
  FILES ${SULAM_ICON_FILES})

add_executable(sulam32 ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(sulam32 PRIVATE sulam_window)
# Beside arabfont.txt in the build tree, so ./build/sulam32 finds its font.
set_target_properties(sulam32 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

install(TARGETS sulam32 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/sulam32.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/sulam32.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS SULAM_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/sulam32-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME sulam32.png)
endforeach()
