# Run first at install time: records in RECORD each folder the install is
# about to make, that is each of the install's folders (FOLDERS, below the
# prefix) and each folder above them that is not there yet, so that the
# uninstall target removes them again and only them. Folders recorded by an
# earlier install that are still there stay recorded.
#   set(): FOLDERS, RECORD

set(made "")
if(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" earlier)
  foreach(folder IN LISTS earlier)
    if(IS_DIRECTORY "${folder}")
      list(APPEND made "${folder}")
    endif()
  endforeach()
endif()
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
foreach(relative IN LISTS FOLDERS)
  set(folder "$ENV{DESTDIR}${prefix}/${relative}")
  while(NOT EXISTS "${folder}")
    list(APPEND made "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(JOIN made "\n" lines)
if(NOT lines STREQUAL "")
  string(APPEND lines "\n")
endif()
file(WRITE "${RECORD}" "${lines}")
