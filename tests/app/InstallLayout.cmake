# Installs the build into a fresh prefix and checks the layout a desktop
# expects: the command, the program's own folder with its "Cuttings" and
# "help" folders (the help pages in it), the HDR library and the observer's picture beside the
# program, the desktop entry naming the installed
# command, the ".gem" file type with its icon, the program's icon, the
# example stones, and that the desktop finds the program for the file type.
#   cmake -DBUILD=<build folder> -DPREFIX=<empty folder> -P InstallLayout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

include(GNUInstallDirs)
set(program ${PREFIX}/${CMAKE_INSTALL_LIBDIR}/quillomet)
foreach(path ${PREFIX}/bin/quillomet ${program}/quillomet ${program}/hdrlib.so ${program}/Observer.png)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "missing: ${path}")
  endif()
endforeach()
foreach(folder ${program}/Cuttings ${program}/help)
  if(NOT IS_DIRECTORY ${folder})
    message(FATAL_ERROR "missing folder: ${folder}")
  endif()
endforeach()
# The help pages the program opens, as files of their own.
foreach(page index.htm brilliance.htm l_ret.htm ll_mono.htm ll_stereo.htm contrast.htm)
  if(NOT EXISTS ${program}/help/${page} OR IS_SYMLINK ${program}/help/${page})
    message(FATAL_ERROR "missing help page: ${page}")
  endif()
endforeach()
if(NOT IS_SYMLINK ${PREFIX}/bin/quillomet)
  message(FATAL_ERROR "the command is not a link to the program")
endif()
file(REAL_PATH ${PREFIX}/bin/quillomet command)
file(REAL_PATH ${program}/quillomet target)
if(NOT command STREQUAL target)
  message(FATAL_ERROR "the command leads to ${command}, not to ${target}")
endif()

file(READ ${PREFIX}/share/applications/quillomet.desktop entry)
foreach(line "Type=Application" "Exec=${PREFIX}/bin/quillomet %f" "Icon=quillomet"
             "MimeType=application/x-quillomet-gem;")
  string(FIND "${entry}" "${line}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry lacks \"${line}\":\n${entry}")
  endif()
endforeach()
file(READ ${PREFIX}/share/mime/packages/quillomet-gem.xml type)
foreach(part "type=\"application/x-quillomet-gem\"" "<glob pattern=\"*.gem\"/>" "value=\"TITLE 02\"")
  string(FIND "${type}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the file type lacks ${part}")
  endif()
endforeach()
if(NOT EXISTS ${PREFIX}/share/icons/hicolor/scalable/apps/quillomet.svg)
  message(FATAL_ERROR "missing: the icon")
endif()
# The file type's icon, under the name the desktop gives it (the type with
# its slash as a dash).
if(NOT EXISTS ${PREFIX}/share/icons/hicolor/scalable/mimetypes/application-x-quillomet-gem.svg)
  message(FATAL_ERROR "missing: the icon of the file type")
endif()
# Every example stone of the build, as it is there.
file(GLOB examples RELATIVE ${BUILD}/examples ${BUILD}/examples/*.gem)
if(NOT examples)
  message(FATAL_ERROR "the build has no example stones in ${BUILD}/examples")
endif()
foreach(example ${examples})
  set(installed ${PREFIX}/share/quillomet/examples/${example})
  if(NOT EXISTS ${installed})
    message(FATAL_ERROR "missing example stone: ${installed}")
  endif()
  file(SHA256 ${installed} installedHash)
  file(SHA256 ${BUILD}/examples/${example} builtHash)
  if(NOT installedHash STREQUAL builtHash)
    message(FATAL_ERROR "the installed ${example} is not the one the build made")
  endif()
endforeach()
# The desktop's databases of file types and of the programs that open them
# were brought up to date where their tools are installed.
find_program(update_mime update-mime-database)
if(update_mime AND NOT EXISTS ${PREFIX}/share/mime/mime.cache)
  message(FATAL_ERROR "update-mime-database was not run on ${PREFIX}/share/mime")
endif()
find_program(update_desktop update-desktop-database)
if(update_desktop AND NOT EXISTS ${PREFIX}/share/applications/mimeinfo.cache)
  message(FATAL_ERROR "update-desktop-database was not run on ${PREFIX}/share/applications")
endif()
if(update_mime)
  file(READ ${PREFIX}/share/mime/globs2 globs)
  string(FIND "${globs}" ":application/x-quillomet-gem:*.gem" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the file type's database lacks the pattern *.gem:\n${globs}")
  endif()
endif()
# The desktop finds the program for a ".gem" file: asked as a desktop that
# knows only this prefix (its data folders, an empty folder of settings,
# no desktop session to ask instead), xdg-mime names its desktop entry.
find_program(xdg_mime xdg-mime)
if(xdg_mime)
  set(settings ${PREFIX}/no-settings)
  file(MAKE_DIRECTORY ${settings})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_CURRENT_DESKTOP --unset=DESKTOP_SESSION
                          --unset=GNOME_DESKTOP_SESSION_ID --unset=KDE_FULL_SESSION --unset=KDE_SESSION_VERSION
                          --unset=MATE_DESKTOP_SESSION_ID --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          XDG_DATA_HOME=${PREFIX}/share XDG_DATA_DIRS=${PREFIX}/share
                          XDG_CONFIG_HOME=${settings} XDG_CONFIG_DIRS=${settings}
                          ${xdg_mime} query default application/x-quillomet-gem
                  OUTPUT_VARIABLE opener OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT opener STREQUAL "quillomet.desktop")
    message(FATAL_ERROR "xdg-mime finds \"${opener}\" (${result}) for a .gem file, not quillomet.desktop")
  endif()
endif()
file(REMOVE_RECURSE ${PREFIX})
