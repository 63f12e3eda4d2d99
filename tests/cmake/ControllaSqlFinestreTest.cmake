# Runs the window layers' SQL check on the sample files next to this script: the clean file
# passes, every file with a statement fails and names it, and a file on the allow-list passes.
set(script ${CMAKE_CURRENT_LIST_DIR}/../../cmake/ControllaSqlFinestre.cmake)
set(cartella ${CMAKE_CURRENT_LIST_DIR})
set(errori "")

function(controlla nome permessi atteso)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DSORGENTI=${cartella}/${nome}" "-DPERMESSI=${permessi}"
    -P ${script} RESULT_VARIABLE esito ERROR_VARIABLE uscita)
  if(atteso STREQUAL "passa" AND NOT esito EQUAL 0)
    set(errori "${errori}\n  ${nome}: rifiutato senza motivo:\n${uscita}" PARENT_SCOPE)
  elseif(atteso STREQUAL "rifiuta" AND (esito EQUAL 0 OR NOT uscita MATCHES "${nome}"))
    set(errori "${errori}\n  ${nome}: non rifiutato" PARENT_SCOPE)
  endif()
endfunction()

controlla(Pulito.cpp.in "" passa)
foreach(caso SelectMinuscolo UpdateMisto DeleteDopoCommento InsertDopoACapo InsertTraParentesi)
  controlla(${caso}.cpp.in "" rifiuta)
endforeach()
controlla(SelectMinuscolo.cpp.in "cmake/SelectMinuscolo.cpp.in" passa)
# An entry names a whole trailing path, never the end of another file's name.
controlla(SelectMinuscolo.cpp.in "Minuscolo.cpp.in" rifiuta)

if(errori)
  message(FATAL_ERROR "Controllo del testo SQL:${errori}")
endif()
