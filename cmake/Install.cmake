# The program folder holds the user's archives, so it is never the build folder:
# `cmake --install` copies the program into it (by default ~/GroovariumPro, or the
# folder given with --prefix) and leaves every archive, photo and attachment alone.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}/GroovariumPro" CACHE PATH "Program folder" FORCE)
endif()
install(TARGETS Groovarium_Pro RUNTIME DESTINATION .)
# Hooks for files that ship in the program folder are appended by later install scripts.
file(GLOB GP_INSTALL_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/install/*.cmake)
foreach(s ${GP_INSTALL_SCRIPTS})
  include(${s})
endforeach()
