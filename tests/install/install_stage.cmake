# Installs the build into a stage folder and runs the installed game from another folder:
# it must find its data in the stage, not in the source or build tree.
#   cmake -DBUILD_DIR=... -DSTAGE=... [-DAPPSTREAMCLI=...] -P install_stage.cmake
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(f bin/brookmere bin/brookmere-level bin/brookmere-save bin/brookmere-sfx
          share/applications/com.vardeno.Brookmere.desktop share/metainfo/com.vardeno.Brookmere.metainfo.xml
          share/icons/hicolor/scalable/apps/com.vardeno.Brookmere.svg
          share/icons/hicolor/48x48/apps/com.vardeno.Brookmere.png share/man/man6/brookmere.6
          share/brookmere/resources/GlobalGameSettings.json share/brookmere/resources/Art/Sprites.json)
  if(NOT EXISTS ${STAGE}/${f})
    message(FATAL_ERROR "the installation lacks ${f}")
  endif()
endforeach()

set(elsewhere ${STAGE}-run)
file(REMOVE_RECURSE ${elsewhere})
file(MAKE_DIRECTORY ${elsewhere})
execute_process(COMMAND ${STAGE}/bin/brookmere --headless --frames 10 --data-dir ${elsewhere}/data
                WORKING_DIRECTORY ${elsewhere} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed game failed (${rc}):\n${out}\n${err}")
endif()
string(FIND "${out}${err}" "Content: ${STAGE}/share/brookmere" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not take its data from the stage:\n${out}\n${err}")
endif()
if("${out}${err}" MATCHES "\\[error\\]")
  message(FATAL_ERROR "the installed game logged errors:\n${out}\n${err}")
endif()

if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${STAGE}/share/metainfo/com.vardeno.Brookmere.metainfo.xml
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate failed:\n${out}\n${err}")
  endif()
endif()
message(STATUS "installed into ${STAGE} and ran from ${elsewhere}")
