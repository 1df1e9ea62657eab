# What the Debian package installs beside the programs and the window module,
# and the package itself (CPack's DEB generator; the dependencies computed by
# dpkg-shlibdeps). `./dev package` builds it with the prefix /usr.
set(staged ${CMAKE_BINARY_DIR}/package-files)
set(doc ${PROJECT_SOURCE_DIR}/doc)

# Manual pages and the changelog, with the version filled in, compressed as
# Debian keeps them (gzip -9n: no name, no time stamp).
set(VERSION ${PROJECT_VERSION})
set(compressed "")
foreach(file glimmerquill.1 gql.1 changelog)
  configure_file(${doc}/${file} ${staged}/${file} @ONLY)
  add_custom_command(
    OUTPUT ${staged}/${file}.gz
    COMMAND gzip -9nkf ${staged}/${file}
    DEPENDS ${staged}/${file}
    COMMENT "Compressing ${file}")
  list(APPEND compressed ${staged}/${file}.gz)
endforeach()

# The desktop entry's icon: the first page of LANTERN, drawn by the raster.
add_custom_command(
  OUTPUT ${staged}/glimmerquill.png
  COMMAND gql export ${CMAKE_BINARY_DIR}/demo/L.GQL ${staged}/glimmerquill.png --scale 1 --still
  DEPENDS gql demo
  COMMENT "Drawing the icon from the demo's first page")
add_custom_command(
  OUTPUT ${staged}/demo.staged
  COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/StageDemo.sh ${CMAKE_BINARY_DIR}/demo ${staged}/demo
  COMMAND ${CMAKE_COMMAND} -E touch ${staged}/demo.staged
  DEPENDS demo ${PROJECT_SOURCE_DIR}/cmake/StageDemo.sh
  COMMENT "Staging the demo stories")
add_custom_target(package-files ALL DEPENDS ${compressed} ${staged}/glimmerquill.png ${staged}/demo.staged)

set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(DIRECTORY ${staged}/demo/ DESTINATION ${CMAKE_INSTALL_DATADIR}/glimmerquill/demo FILE_PERMISSIONS ${readable})
install(FILES ${staged}/glimmerquill.1.gz ${staged}/gql.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${doc}/glimmerquill.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME glimmerquill)
install(FILES ${doc}/gql.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME gql)
install(FILES ${doc}/glimmerquill.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${staged}/glimmerquill.png DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
install(FILES ${doc}/copyright ${staged}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${doc}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME glimmerquill)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glimmerquill)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of branching picture stories in the terminal")
set(CPACK_PACKAGE_DESCRIPTION "Glimmerquill shows branching picture stories, folders of 80x25 screen
images in the PC's code page 437 and sixteen colours, in the terminal you
already use or in a window of their own. A menu lists the stories of a
folder; the digit keys turn a story's pages.
.
gql, the author's tool, makes pages from ANSI art, BIN, XBin or text,
checks and maps a story, draws its pages as PNG or GIF pictures and
publishes the stories as static web pages.")
set(CPACK_PACKAGE_CONTACT "Glimmerquill developers <glimmerquill@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Glimmerquill developers <glimmerquill@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's font, besides the libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-pc | console-data")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
