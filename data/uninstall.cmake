# Undoes the last `cmake --install` from this build folder (the uninstall
# target): removes the files it installed, then each folder it made once that
# is empty, the deepest first, as install_record.cmake recorded them.
# Folders that were there before, and files that are not the install's, stay.
#   -D FILES=the installed files' list  -D FOLDERS=the made folders' list

if(NOT EXISTS "${FILES}")
  message(FATAL_ERROR "Nothing to uninstall: ${FILES} is missing (nothing was installed from this build folder).")
endif()
file(STRINGS "${FILES}" files)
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
