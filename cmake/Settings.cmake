# Build settings that the program reads at compile time.
# The password cipher's three constants: the same values must be used to write the
# password file (at install) and to read it (in the program).
set(GP_CIPHER_START "0" CACHE STRING "Password cipher: start key")
set(GP_CIPHER_MULT "0" CACHE STRING "Password cipher: multiplier")
set(GP_CIPHER_ADD "0" CACHE STRING "Password cipher: increment")
set(GP_SETTINGS_DEFINITIONS
    GP_CIPHER_START=${GP_CIPHER_START}
    GP_CIPHER_MULT=${GP_CIPHER_MULT}
    GP_CIPHER_ADD=${GP_CIPHER_ADD})
