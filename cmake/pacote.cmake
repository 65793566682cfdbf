# Installation and the Debian package: `cmake --build build --target package`
# makes quorvin_1.0.150_amd64.deb (the program, its default settings, a
# desktop entry and its icon, the AppStream description, the manual page, the
# changelog and the copyright file). The library dependencies are found by
# dpkg-shlibdeps; the plugins Qt loads at run time are named by hand, as no
# linker can see them.
include(GNUInstallDirs)

install(TARGETS quorvin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compilers' version strings are of no use in the shipped program.
find_program(QUORVIN_OBJCOPY NAMES objcopy REQUIRED)
install(CODE "execute_process(COMMAND \"${QUORVIN_OBJCOPY}\" --remove-section=.comment
  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/quorvin\" COMMAND_ERROR_IS_FATAL ANY)")
install(TARGETS quorvin-xls RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quorvin)
install(FILES ${PROJECT_SOURCE_DIR}/data/config.db DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvin)
install(FILES ${PROJECT_SOURCE_DIR}/data/quorvin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/quorvin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/br.com.quorvin.quorvin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvin)

# Debian wants the manual page and the changelog compressed, reproducibly
# (-n: no name or time stamp in the header).
set(QUORVIN_PACOTE_DIR ${CMAKE_BINARY_DIR}/pacote)
set(QUORVIN_COMPRIMIDOS)
foreach(par "quorvin.1|quorvin.1.gz" "debian/changelog|changelog.gz")
  string(REPLACE "|" ";" par "${par}")
  list(GET par 0 origem)
  list(GET par 1 destino)
  add_custom_command(OUTPUT ${QUORVIN_PACOTE_DIR}/${destino}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUORVIN_PACOTE_DIR}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/${origem} > ${QUORVIN_PACOTE_DIR}/${destino}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${origem} VERBATIM)
  list(APPEND QUORVIN_COMPRIMIDOS ${QUORVIN_PACOTE_DIR}/${destino})
endforeach()
add_custom_target(quorvin_documentos ALL DEPENDS ${QUORVIN_COMPRIMIDOS})
install(FILES ${QUORVIN_PACOTE_DIR}/quorvin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QUORVIN_PACOTE_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvin)

# Run as root (no sandbox), every browser helper process first looks for its
# locales in a "locales" folder beside itself and creates it when missing:
# an empty folder under Qt's /usr/lib/qt6/libexec that no package owns.
# QTWEBENGINE_LOCALES_PATH does not reach that first look (measured with
# Qt 6.4), so the package owns the folder and nothing is created at run time.
if(QT6_INSTALL_PREFIX STREQUAL "/usr")
  file(MAKE_DIRECTORY ${QUORVIN_PACOTE_DIR}/locales)
  install(DIRECTORY ${QUORVIN_PACOTE_DIR}/locales DESTINATION ${QT6_INSTALL_LIBEXECS})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvin)
set(CPACK_PACKAGE_VERSION 1.0.150)
set(CPACK_PACKAGE_VENDOR Quorvin)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Extrator e gerenciador de contatos para Whatsapp")
# Each line at most 80 characters, as Debian asks.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "O Quorvin abre o WhatsApp Web num navegador embutido (Qt WebEngine) e"
  "transforma a página em uma tabela de contatos: conversas recentes,"
  "participantes de grupos, nomes de grupos e todos os números de telefone"
  "encontrados."
  ""
  "Valida números pelo endereço de conversa direta do WhatsApp Web, completa"
  "nomes ou números que faltam e limpa listas: formatos brasileiros de"
  "telefone (55, nono dígito, máscaras), edição em massa, junção de colunas,"
  "repetidos, filtros e listas de exclusão. Abre listas de arquivos de texto e"
  "CSV (também pelo gerenciador de arquivos) e as salva como texto, CSV, HTML"
  "ou XLSX.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.quorvin.com.br)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvin <suporte@quorvin.com.br>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6webenginecore6-bin, qt6-translations-l10n")
include(CPack)
