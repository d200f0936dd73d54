# The PDF guide "Guida.pdf": rendered at build time from the help topics, so that it says
# what the help window says, and installed into the program folder.
add_executable(gp_guida_pdf ${CMAKE_SOURCE_DIR}/tools/GuidaPdf.cpp)
target_link_libraries(gp_guida_pdf PRIVATE gp_app gp_resources gp_warnings)
set(GP_GUIDA_PDF ${CMAKE_BINARY_DIR}/Guida.pdf)
add_custom_command(OUTPUT ${GP_GUIDA_PDF}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:gp_guida_pdf> ${GP_GUIDA_PDF}
  DEPENDS gp_guida_pdf
  COMMENT "Rendering Guida.pdf from the help topics")
add_custom_target(gp_guida ALL DEPENDS ${GP_GUIDA_PDF})
add_dependencies(Groovarium_Pro gp_guida)
install(FILES ${GP_GUIDA_PDF} DESTINATION .)
