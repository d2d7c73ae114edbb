# Installation layout and the Debian package.
#
#   PREFIX/lib/pilvo/           PilvoStlViewer, PilvoNcViewer, pilvo-inspect,
#                               plugins/, help/ (the manual), the tool library
#   PREFIX/bin/                 links to the three programs; each program
#                               finds plugins/ and help/ beside its real file
#   PREFIX/share/applications/  the products' desktop entries
#   PREFIX/share/icons/hicolor/ their icons, SVG and PNG
#   PREFIX/share/mime/packages/ the NC program type (text/x-gcode)
#   PREFIX/share/metainfo/      AppStream metadata
#   PREFIX/share/thumbnailers/  file-manager thumbnails through --output
#
#   cmake --install build --prefix P
#   (cd build && cpack -G DEB)        -> build/pilvo_VERSION_ARCH.deb

set(PILVO_INSTALL_DIR lib/pilvo)
set(PILVO_PRODUCTS PilvoStlViewer PilvoNcViewer)

install(TARGETS ${PILVO_PRODUCTS} pilvo-inspect RUNTIME DESTINATION ${PILVO_INSTALL_DIR})

# Every plug-in built with pilvo_add_plugin, the NC check plug-ins to come
# included.
get_property(PILVO_PLUGIN_TARGETS GLOBAL PROPERTY PILVO_PLUGIN_TARGETS)
install(TARGETS ${PILVO_PLUGIN_TARGETS} LIBRARY DESTINATION ${PILVO_INSTALL_DIR}/plugins)

install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/manual/ DESTINATION ${PILVO_INSTALL_DIR}/help)

# The starter tool library: the NC viewer reads the CSV beside it with its
# own base name (text in code page 932, lines ending in CR LF).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/PilvoNcViewer.csv DESTINATION ${PILVO_INSTALL_DIR})

# Relative links, so the tree works under any prefix and in DESTDIR.
set(link_dir ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${link_dir})
foreach(program ${PILVO_PRODUCTS} pilvo-inspect)
  file(CREATE_LINK ../${PILVO_INSTALL_DIR}/${program} ${link_dir}/${program} SYMBOLIC)
  install(FILES ${link_dir}/${program} DESTINATION bin)
endforeach()

set(packaging ${CMAKE_SOURCE_DIR}/packaging)
foreach(product ${PILVO_PRODUCTS})
  set(id com.quandel.${product})
  install(FILES ${packaging}/${id}.desktop DESTINATION share/applications)
  install(FILES ${packaging}/${id}.metainfo.xml DESTINATION share/metainfo)
  install(FILES ${packaging}/icons/${id}.svg DESTINATION share/icons/hicolor/scalable/apps)
  foreach(size 16 32 48 64 128 256)
    install(FILES ${packaging}/icons/${size}x${size}/${id}.png DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
endforeach()
install(FILES ${packaging}/pilvo-gcode.xml DESTINATION share/mime/packages)

# Thumbnails of both kinds of file come from the NC viewer, which reads both.
install(FILES ${packaging}/pilvo.thumbnailer DESTINATION share/thumbnailers)

# ---- Debian package -------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pilvo)
set(CPACK_PACKAGE_VENDOR Quandel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "STL mesh and NC tool path viewer and analyser")
set(CPACK_PACKAGE_DESCRIPTION "Pilvo Stl Viewer and Pilvo Nc Viewer show STL triangle-mesh models and
the tool paths of NC programs (G-code), measure and analyse them (volume,
projected area, closed-solid check), and draw pictures from the command
line without a display. Includes pilvo-inspect for figures of model files
and NC programs in scripts. The user interface is Japanese.")
set(CPACK_PACKAGE_CONTACT "Quandel <pilvo@quandel.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Libraries the programs link come from dpkg-shlibdeps (Qt 6, GL, GLU, EGL);
# what they load at run time is named here: Mesa's drivers for the window and
# for pictures without a display (the software rasteriser, the EGL vendor
# library), and the Japanese gothic face that the view's texts use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, libgl1-mesa-dri, libegl-mesa0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
