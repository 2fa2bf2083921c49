# Velmora for Windows, cross-built with MinGW-w64 (cmake/mingw-w64-x86_64.cmake,
# packaging/windows/build.sh): 64-bit Windows 10 and 11, as Qt 6.4 supports.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NOMINMAX)

# The DLL of a library (found through pkg-config) that the program loads by
# name: beside its import library, or in bin/ next to that folder.
function(velmora_windows_dll var name)
  set(found)
  foreach(dir ${ARGN})
    file(GLOB candidates ${dir}/../bin/lib${name}.dll ${dir}/../bin/lib${name}-*.dll ${dir}/lib${name}.dll)
    list(APPEND found ${candidates})
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "No DLL of ${name} found beside ${ARGN}")
  endif()
  list(GET found 0 dll)
  get_filename_component(dll ${dll} REALPATH)
  set(${var} ${dll} CACHE INTERNAL "the DLL of ${name}")
endfunction()

# The build's generators (the pinyin table, the banner) and the importer that
# makes kel.dat run on this machine: a build of this source for it.
if(CMAKE_CROSSCOMPILING)
  set(VELMORA_HOST_TOOLS "" CACHE PATH "A build folder of this source for the build machine (its generators and kelimport)")
  foreach(tool tools/unihanpinyin tools/bannerpicture kelimport)
    if(NOT EXISTS ${VELMORA_HOST_TOOLS}/${tool})
      message(FATAL_ERROR "${VELMORA_HOST_TOOLS}/${tool} not found: VELMORA_HOST_TOOLS names a build for this machine")
    endif()
  endforeach()
endif()

# OpenCC's data for traditional characters (t2s), read from the program's own
# folder on Windows: the same platform-independent files as the build machine's
# OpenCC of the same version (Debian's /usr/share/opencc).
set(VELMORA_OPENCC_DATA_DIR /usr/share/opencc CACHE PATH "OpenCC's data (t2s.json and its dictionaries)")
set(VELMORA_OPENCC_DATA)
foreach(file t2s.json TSPhrases.ocd2 TSCharacters.ocd2)
  if(NOT EXISTS ${VELMORA_OPENCC_DATA_DIR}/${file})
    message(FATAL_ERROR "${VELMORA_OPENCC_DATA_DIR}/${file} not found (Debian's libopencc-data)")
  endif()
  list(APPEND VELMORA_OPENCC_DATA ${VELMORA_OPENCC_DATA_DIR}/${file})
endforeach()
# Beside the program and the tests in the build folder, as the installer puts them.
file(COPY ${VELMORA_OPENCC_DATA} DESTINATION ${CMAKE_BINARY_DIR}/opencc)
file(COPY ${VELMORA_OPENCC_DATA} DESTINATION ${CMAKE_BINARY_DIR}/tests/opencc)
