# Installation and the Debian package: `cmake --build build --target package`
# makes quorvin_1.0.150_amd64.deb (the program, its default settings, a
# desktop entry and its icon). The library dependencies are found by
# dpkg-shlibdeps; the plugins Qt loads at run time are named by hand, as no
# linker can see them.
include(GNUInstallDirs)

install(TARGETS quorvin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS quorvin-xls RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quorvin)
install(FILES ${PROJECT_SOURCE_DIR}/data/config.db DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvin)
install(FILES ${PROJECT_SOURCE_DIR}/data/quorvin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/quorvin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvin)
set(CPACK_PACKAGE_VERSION 1.0.150)
set(CPACK_PACKAGE_VENDOR Quorvin)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Extrator e gerenciador de contatos para Whatsapp")
set(CPACK_PACKAGE_DESCRIPTION
  "Abre o WhatsApp Web num navegador embutido, transforma a página em uma tabela de contatos, valida números e limpa listas.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Quorvin <suporte@quorvin.com.br>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6webenginecore6-bin, qt6-translations-l10n")
include(CPack)
