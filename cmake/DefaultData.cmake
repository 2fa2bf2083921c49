# The kel.dat that Velmora opens by default, made beside the executable: the
# public main table with the auxiliary tables of the bundled sample (our own
# partial selection).
set(VELMORA_MAIN_TABLE ${CMAKE_SOURCE_DIR}/resources/data/data.json)
set(VELMORA_SAMPLE ${CMAKE_SOURCE_DIR}/resources/sample/clc-sample.tsv)
set(VELMORA_DEFAULT_DB ${CMAKE_BINARY_DIR}/kel.dat)
# The file is the same on every system: a cross build makes it with the
# importer of the build for this machine.
if(CMAKE_CROSSCOMPILING)
  set(VELMORA_DATA_IMPORTER ${VELMORA_HOST_TOOLS}/kelimport)
else()
  set(VELMORA_DATA_IMPORTER kelimport)
endif()
add_custom_command(
  OUTPUT ${VELMORA_DEFAULT_DB}
  COMMAND ${VELMORA_DATA_IMPORTER} --auxiliary ${VELMORA_SAMPLE}
          --main-source "coooold/php_clc_parser, src/data.json" --main-licence "MIT, Copyright (c) 2015 zhangyue"
          ${VELMORA_MAIN_TABLE} ${VELMORA_DEFAULT_DB}
  DEPENDS ${VELMORA_DATA_IMPORTER} ${VELMORA_MAIN_TABLE} ${VELMORA_SAMPLE}
  COMMENT "Building kel.dat from the main table and the sample's auxiliary tables"
  VERBATIM)
add_custom_target(default_db ALL DEPENDS ${VELMORA_DEFAULT_DB})
