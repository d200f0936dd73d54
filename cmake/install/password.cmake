# The password file "unins000.dll": written into the program folder at install time with
# the initial password, only when none is there, so that reinstalling never resets a
# password the user has changed.
add_executable(gp_scrivi_password ${CMAKE_SOURCE_DIR}/tools/ScriviPassword.cpp)
target_link_libraries(gp_scrivi_password PRIVATE gp_app gp_warnings)
# `cmake --build --target Groovarium_Pro` must leave the install step ready to run.
add_dependencies(Groovarium_Pro gp_scrivi_password)
install(CODE "
  set(_gp_folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  execute_process(COMMAND \"$<TARGET_FILE:gp_scrivi_password>\" \"\${_gp_folder}\" \"${GP_INITIAL_PASSWORD}\"
                  RESULT_VARIABLE _gp_result)
  if(NOT _gp_result EQUAL 0)
    message(FATAL_ERROR \"Writing the password file into \${_gp_folder} failed\")
  endif()
")
