# Puts the default settings snapshot beside the program once; a snapshot the
# user saved there since ("Salvar e fechar") is never overwritten by a build.
if(NOT EXISTS "${DESTINO}")
  file(COPY_FILE "${ORIGEM}" "${DESTINO}")
endif()
