# Undoes the last `cmake --install` of this build folder (the uninstall
# target): removes the files its install_manifest.txt lists, then each folder
# that install made (install_folders.txt, written by install_folders.cmake)
# once it is empty, the deepest first. Folders that were there before, and
# files that are not the install's, stay.
#   -D MANIFEST=the manifest  -D FOLDERS=the made folders' list

if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (nothing was installed from this build folder).")
endif()
file(STRINGS "${MANIFEST}" files)
set(removed 0)
foreach(file IN LISTS files)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
      message(FATAL_ERROR "Could not remove ${file}")
    endif()
    math(EXPR removed "${removed} + 1")
  endif()
endforeach()
message(STATUS "Removed ${removed} installed files")

set(folders "")
if(EXISTS "${FOLDERS}")
  file(STRINGS "${FOLDERS}" folders)
endif()
# A folder sorts after its parent, so in reverse order every folder comes
# before the folders that hold it.
list(SORT folders)
list(REVERSE folders)
foreach(folder IN LISTS folders)
  # rmdir removes a folder only when it is empty.
  if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
    execute_process(COMMAND rmdir -- "${folder}" RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0)
      message(STATUS "Removed the empty folder ${folder}")
    endif()
  endif()
endforeach()
