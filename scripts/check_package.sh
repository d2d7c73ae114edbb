#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, unpacks it into a
# scratch root and runs the installed programs from there, with no display:
# pilvo-inspect on a sample, and one picture of each product.
#   scripts/check_package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
samples=$PWD/samples

rm -f "$build"/pilvo_*.deb
(cd "$build" && cpack -G DEB > "$build/cpack.log") || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$build"/pilvo_*.deb)
echo "package: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB"
echo "depends: $(dpkg-deb -f "$deb" Depends)"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for path in usr/bin/PilvoStlViewer usr/bin/PilvoNcViewer usr/bin/pilvo-inspect \
            usr/lib/pilvo/plugins/StlLoader.so usr/lib/pilvo/plugins/StlSaver.so usr/lib/pilvo/help/index.html \
            usr/share/applications/com.quandel.PilvoStlViewer.desktop usr/share/applications/com.quandel.PilvoNcViewer.desktop \
            usr/share/icons/hicolor/scalable/apps/com.quandel.PilvoNcViewer.svg \
            usr/share/icons/hicolor/48x48/apps/com.quandel.PilvoStlViewer.png \
            usr/share/mime/packages/pilvo-gcode.xml usr/share/metainfo/com.quandel.PilvoNcViewer.metainfo.xml \
            usr/share/thumbnailers/pilvo.thumbnailer usr/lib/pilvo/PilvoNcViewer.csv; do
  [ -e "$root/$path" ] || { echo "missing in the package: /$path"; exit 1; }
done
# What the programs link, as dpkg-shlibdeps found it, and what they load at
# run time, as the package names it.
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 libqt6openglwidgets6 libopengl0 libglu1-mesa libegl1 libegl-mesa0 libgl1-mesa-dri \
                  fonts-ipafont-gothic; do
  grep -Eq "(^|[ ,|])$dependency([ ,|(]|\$)" <<< "$depends" || { echo "no $dependency among the dependencies"; exit 1; }
done

# Through the links in bin, as a user starts them: each program finds its
# plug-ins beside its real file under lib/pilvo.
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$root/config")
"${headless[@]}" "$root/usr/bin/pilvo-inspect" "$samples/bracket.stl"
for program in PilvoStlViewer PilvoNcViewer; do
  picture=$root/$program.png
  "${headless[@]}" "$root/usr/bin/$program" --output "$picture" --size 320x240 "$samples/bracket.stl"
  file "$picture" | grep -q 'PNG image data, 320 x 240' || { echo "$program drew no 320x240 PNG"; exit 1; }
  echo "$program: $(file -b "$picture")"
done
echo "package check passed"
