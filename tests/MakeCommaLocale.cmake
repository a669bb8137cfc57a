# Compiles a locale whose decimal separator is a comma into a folder of the
# build, for the tests that texts keep their numbers in the C locale: no
# root is needed, and the tests find it through LOCPATH.
#   cmake -DLOCALEDEF=<localedef> -DFOLDER=<folder> -P MakeCommaLocale.cmake
# localedef warns (and may end with status 1) about parts of the locale
# sources the tests do not use; what counts is the numeric part.
file(MAKE_DIRECTORY ${FOLDER})
execute_process(COMMAND ${LOCALEDEF} -i de_DE -c -f UTF-8 ${FOLDER}/de_DE.UTF-8
                OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT EXISTS ${FOLDER}/de_DE.UTF-8/LC_NUMERIC)
  message(WARNING "no locale with a decimal comma could be made (the Debian package \"locales\" "
                  "holds its sources); its tests are skipped:\n${errors}")
endif()
