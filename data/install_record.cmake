# Run at install time, as the install's first step (STEP start) and its last
# (STEP end), so that the uninstall target removes what this install makes
# and nothing else: first the folders it is about to make (each of its
# folders, FOLDERS below the prefix, and each folder above them that is not
# there yet) go to RECORD_FOLDERS, keeping those an earlier install recorded
# that are still there; last the files it installed go to RECORD_FILES.
# The package's build (cpack) installs into STAGING, the build folder's
# staging area, and is not recorded.
#   set(): STEP, FOLDERS, RECORD_FOLDERS, RECORD_FILES, STAGING

get_filename_component(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
string(FIND "${destination}/" "${STAGING}/" at)
if(at EQUAL 0)
  return()
endif()

function(write_lines file)
  list(JOIN ARGN "\n" lines)
  if(NOT lines STREQUAL "")
    string(APPEND lines "\n")
  endif()
  file(WRITE "${file}" "${lines}")
endfunction()

if(STEP STREQUAL "start")
  set(made "")
  if(EXISTS "${RECORD_FOLDERS}")
    file(STRINGS "${RECORD_FOLDERS}" earlier)
    foreach(folder IN LISTS earlier)
      if(IS_DIRECTORY "${folder}")
        list(APPEND made "${folder}")
      endif()
    endforeach()
  endif()
  foreach(relative IN LISTS FOLDERS)
    set(folder "${destination}/${relative}")
    while(NOT EXISTS "${folder}")
      list(APPEND made "${folder}")
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES made)
  write_lines("${RECORD_FOLDERS}" ${made})
else()
  # The installed files' paths, as found on this machine (below DESTDIR).
  set(files "")
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    list(APPEND files "$ENV{DESTDIR}${file}")
  endforeach()
  write_lines("${RECORD_FILES}" ${files})
endif()
