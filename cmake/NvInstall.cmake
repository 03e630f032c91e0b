# `cmake --install <build> --prefix <folder>` lays out a runnable tree, as the build's bin/ is:
#   bin/            the programs and the libraries they load (data manager, dialogs, COM layer)
#   bin/DataDrv/    the data drivers (each nv_add_driver installs its own)
#   bin/ModelDrv/   the solver plug-ins
#   bin/HTML/       the model-page templates
#   share/tessel/sample/metastock/   the sample MetaStock folder
# A part added later installs its own targets here or beside its definition.
foreach(target Pelorin NvDtMgr NvDialog NvCom NvRegSvr metastock_add_folder)
  if(TARGET ${target})
    install(TARGETS ${target} RUNTIME DESTINATION bin LIBRARY DESTINATION bin)
  endif()
endforeach()
install(DIRECTORY DESTINATION bin/ModelDrv)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/engine/html/templates/ DESTINATION bin/HTML)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/metastock DESTINATION share/tessel/sample)
