# Where an installed program puts its files, relative to the install prefix
# (/usr for the Debian package). The executables live together in a private
# folder; the shipped read-only files each user's program folder is made from
# live in the data folder.
set(FW_INSTALL_PROGRAM_DIR "lib/framewarden")
set(FW_INSTALL_SHARED_DIR "share/framewarden")
set(FW_APP_ID "org.framewarden.Framewarden")
