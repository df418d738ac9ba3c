# Copies the installed data beside the executables: vorn.lan, lan/*.lan (extra language
# texts merged by the loader), help/ and demo/. Missing pieces are skipped.
foreach(item vorn.lan lan help demo)
  set(src "${SRC}/${item}")
  if(IS_DIRECTORY "${src}")
    file(COPY "${src}" DESTINATION "${DST}")
  elseif(EXISTS "${src}")
    file(COPY "${src}" DESTINATION "${DST}")
  endif()
endforeach()
