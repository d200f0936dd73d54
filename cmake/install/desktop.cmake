# The program on the desktop: a freedesktop menu entry, the program's icon in the hicolor
# theme and AppStream metadata, installed (component "desktop") for the user who installs
# the program, under $XDG_DATA_HOME (by default ~/.local/share), and pointing at the
# program folder. cmake/desktop/InstallDesktop.cmake does the work at install time.
set(GP_APP_ID "it.officinadelsolco.GroovariumPro")
set(GP_ICON_SVG ${CMAKE_SOURCE_DIR}/resources/app/icona.svg)
set(GP_ICON_SIZES 16 22 24 32 48 64 128 256)
set(GP_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
# The window and the menu entry belong together (Wayland matches them by this name).
target_compile_definitions(Groovarium_Pro PRIVATE "GP_APP_ID=\"${GP_APP_ID}\"")

add_executable(gp_icona_png ${CMAKE_SOURCE_DIR}/tools/IconaPng.cpp)
target_link_libraries(gp_icona_png PRIVATE Qt6::Gui Qt6::Svg gp_warnings)
set(_gp_icons)
foreach(size ${GP_ICON_SIZES})
  list(APPEND _gp_icons ${GP_ICON_DIR}/${size}x${size}/apps/${GP_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${_gp_icons}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:gp_icona_png> ${GP_ICON_SVG} ${GP_ICON_DIR} ${GP_APP_ID} ${GP_ICON_SIZES}
  DEPENDS gp_icona_png ${GP_ICON_SVG}
  COMMENT "Rendering the program's icon for the desktop")
add_custom_target(gp_icone ALL DEPENDS ${_gp_icons})
# `cmake --build --target Groovarium_Pro` (run.sh) must leave the install step ready.
add_dependencies(Groovarium_Pro gp_icone)

# The date of the release named by the project version; update both together.
set(GP_RELEASE_DATE "2026-12-15")
install(CODE "
  set(GP_APP_ID \"${GP_APP_ID}\")
  set(GP_ICON_SVG \"${GP_ICON_SVG}\")
  set(GP_ICON_DIR \"${GP_ICON_DIR}\")
  set(GP_ICON_SIZES \"${GP_ICON_SIZES}\")
  set(GP_DESKTOP_SOURCE \"${CMAKE_SOURCE_DIR}/cmake/desktop\")
  set(GP_DESKTOP_BUILD \"${CMAKE_BINARY_DIR}/desktop\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(GP_RELEASE_DATE \"${GP_RELEASE_DATE}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/desktop/InstallDesktop.cmake\")
" COMPONENT desktop)
