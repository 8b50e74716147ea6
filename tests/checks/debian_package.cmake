# Builds the Debian package from this build folder into a scratch folder and
# checks what a user installing it relies on: the program, its desktop entry
# and icon under /usr, and the libraries it needs declared as dependencies.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(
  COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${out}")
endif()
file(GLOB debs ${WORK_DIR}/markhollow_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${WORK_DIR}, found: ${debs}")
endif()

execute_process(COMMAND ${DPKG_DEB} -f ${debs} Depends OUTPUT_VARIABLE depends
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not read the package's fields")
endif()
foreach(needed libqt6widgets6 libqt6svg6 libuchardet0 qt6-qpa-plugins qt6-translations-l10n ${EXTRA_DEPENDS})
  if(NOT depends MATCHES "(^|[ ,])${needed}([ ,(]|$)")
    message(FATAL_ERROR "the package does not depend on ${needed}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND ${DPKG_DEB} -c ${debs} OUTPUT_VARIABLE contents)
foreach(path ./usr/bin/markhollow ./usr/share/applications/markhollow.desktop
             ./usr/share/icons/hicolor/scalable/apps/markhollow.svg
             ./usr/share/icons/hicolor/48x48/apps/markhollow.png)
  string(FIND "${contents}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}:\n${contents}")
  endif()
endforeach()
if(contents MATCHES "tst_|mh_bench|mh_render_icon")
  message(FATAL_ERROR "the package holds build tools or tests:\n${contents}")
endif()
message(STATUS "package ${debs}\nDepends: ${depends}")
