# Build settings that the program reads at compile time.
# The password cipher's three constants: the same values must be used to write the
# password file (at install) and to read it (in the program). Changing them makes
# every existing password file unreadable.
set(GP_CIPHER_START "20917" CACHE STRING "Password cipher: start key (0-65535)")
set(GP_CIPHER_MULT "40503" CACHE STRING "Password cipher: multiplier (0-65535)")
set(GP_CIPHER_ADD "12289" CACHE STRING "Password cipher: increment (0-65535)")
# The password written into a new program folder; the start screen's help tells it.
set(GP_INITIAL_PASSWORD "vinile" CACHE STRING "Initial access password written at install")
foreach(v GP_CIPHER_START GP_CIPHER_MULT GP_CIPHER_ADD)
  if(NOT ${v} MATCHES "^[0-9]+$" OR ${v} GREATER 65535)
    message(FATAL_ERROR "${v} must be a number from 0 to 65535")
  endif()
endforeach()
set(GP_SETTINGS_DEFINITIONS
    GP_CIPHER_START=${GP_CIPHER_START}
    GP_CIPHER_MULT=${GP_CIPHER_MULT}
    GP_CIPHER_ADD=${GP_CIPHER_ADD}
    "GP_INITIAL_PASSWORD=\"${GP_INITIAL_PASSWORD}\"")
