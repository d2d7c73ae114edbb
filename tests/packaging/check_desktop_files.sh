#!/usr/bin/env bash
# The desktop entries, the AppStream metadata and the NC program type, as the
# desktop's own tools read them; with the NC viewer's path, the thumbnailer
# entry run as a file manager runs it.
#   check_desktop_files.sh SOURCE_DIR [PILVO_NC_VIEWER]
set -euo pipefail
packaging=$1/packaging
for tool in desktop-file-validate appstreamcli update-mime-database; do
  command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

desktop-file-validate "$packaging"/*.desktop
echo "desktop entries valid"
appstreamcli validate --no-net "$packaging"/*.metainfo.xml

# The MIME database built from our type alone must map every NC extension
# to it, and the STL product's type must be one the system already knows.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mime=$data/mime
mkdir -p "$mime/packages"
cp "$packaging/pilvo-gcode.xml" "$mime/packages/"
XDG_DATA_DIRS=$data update-mime-database "$mime" > "$data/log" 2>&1
if [ -s "$data/log" ]; then cat "$data/log"; echo "update-mime-database complained"; exit 1; fi
for extension in nc ncd ngc tap; do
  grep -q "^50:text/x-gcode:\*\.$extension$" "$mime/globs2" || { echo "*.$extension is not text/x-gcode"; exit 1; }
done
grep -q 'type="model/stl"' /usr/share/mime/packages/freedesktop.org.xml || { echo "the system knows no model/stl"; exit 1; }
# Every MIME type a desktop entry or the thumbnailer names is one of those.
for type in $(grep -h '^MimeType=' "$packaging"/*.desktop "$packaging"/pilvo.thumbnailer | cut -d= -f2 | tr ';' '\n' | sort -u); do
  case $type in
    model/stl | text/x-gcode) ;;
    *) echo "unknown MIME type $type"; exit 1 ;;
  esac
done
echo "MIME types valid"

# A file manager substitutes the output file, the size and the input file in
# the entry's command and runs it with no display of its own.
if [ $# -ge 2 ]; then
  command=$(grep '^Exec=' "$packaging/pilvo.thumbnailer" | cut -d= -f2-)
  program=${command%% *}
  [ "$(grep '^TryExec=' "$packaging/pilvo.thumbnailer" | cut -d= -f2-)" = "$program" ] || { echo "TryExec is not $program"; exit 1; }
  thumbnail=$data/thumbnail.png
  read -r -a words <<< "${command#"$program"}"
  arguments=()
  for word in "${words[@]}"; do
    word=${word//%o/$thumbnail}
    word=${word//%s/128}
    word=${word//%i/$1/samples/ring.stl}
    arguments+=("$word")
  done
  env -u DISPLAY -u WAYLAND_DISPLAY XDG_CONFIG_HOME="$data/config" "$2" "${arguments[@]}"
  file "$thumbnail" | grep -q 'PNG image data, 128 x 128' || { echo "the thumbnailer drew no 128x128 PNG"; exit 1; }
  echo "thumbnailer draws"
fi
