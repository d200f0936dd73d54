# Install step of the desktop entry (see cmake/install/desktop.cmake): runs inside
# `cmake --install`, where CMAKE_INSTALL_PREFIX is the program folder.

# The user's data folder, as the XDG base directory rules have it.
if("$ENV{XDG_DATA_HOME}" MATCHES "^/")
  set(_gp_data "$ENV{XDG_DATA_HOME}")
elseif("$ENV{HOME}" MATCHES "^/")
  set(_gp_data "$ENV{HOME}/.local/share")
else()
  message(WARNING "Neither XDG_DATA_HOME nor HOME is set: the program is not added to the desktop menu")
  return()
endif()

get_filename_component(_gp_program "${CMAKE_INSTALL_PREFIX}/Groovarium_Pro" ABSOLUTE)

# Exec: the path in double quotes with \ " ` $ escaped, then the string escape of every
# backslash, and % doubled (the desktop entry rules). TryExec is a plain string.
set(_gp_quoted "${_gp_program}")
string(REPLACE "\\" "\\\\" _gp_quoted "${_gp_quoted}")
foreach(c "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" _gp_quoted "${_gp_quoted}")
endforeach()
set(GP_DESKTOP_EXEC "\"${_gp_quoted}\"")
string(REPLACE "\\" "\\\\" GP_DESKTOP_EXEC "${GP_DESKTOP_EXEC}")
string(REPLACE "%" "%%" GP_DESKTOP_EXEC "${GP_DESKTOP_EXEC}")
string(REPLACE "\\" "\\\\" GP_DESKTOP_TRYEXEC "${_gp_program}")

file(MAKE_DIRECTORY "${GP_DESKTOP_BUILD}")
configure_file("${GP_DESKTOP_SOURCE}/GroovariumPro.desktop.in" "${GP_DESKTOP_BUILD}/${GP_APP_ID}.desktop" @ONLY)
configure_file("${GP_DESKTOP_SOURCE}/GroovariumPro.metainfo.xml.in"
               "${GP_DESKTOP_BUILD}/${GP_APP_ID}.metainfo.xml" @ONLY)

file(INSTALL "${GP_DESKTOP_BUILD}/${GP_APP_ID}.desktop" DESTINATION "${_gp_data}/applications")
file(INSTALL "${GP_DESKTOP_BUILD}/${GP_APP_ID}.metainfo.xml" DESTINATION "${_gp_data}/metainfo")
foreach(size ${GP_ICON_SIZES})
  file(INSTALL "${GP_ICON_DIR}/${size}x${size}/apps/${GP_APP_ID}.png"
       DESTINATION "${_gp_data}/icons/hicolor/${size}x${size}/apps")
endforeach()
file(INSTALL "${GP_ICON_SVG}" DESTINATION "${_gp_data}/icons/hicolor/scalable/apps"
     RENAME "${GP_APP_ID}.svg")
