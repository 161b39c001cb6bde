#!/usr/bin/env bash
# install_test.sh <build folder> <source folder> <acceptance_tests>
set -euo pipefail
build=$1 source=$2 acceptance=$3
stage=$(mktemp -d)
trap 'chmod -R u+w "$stage"; rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >"$stage/install.log" || { cat "$stage/install.log"; fail "cmake --install"; }
root=$stage/root/usr
share=$root/share/telvane-zav-orvex
for file in bin/telvane-zav-orvex \
    share/telvane-zav-orvex/Samples/Sample.zave share/telvane-zav-orvex/Samples/Sample_Schedule.xlsx \
    share/telvane-zav-orvex/Samples/Sample_Schedule.xml \
    share/telvane-zav-orvex/Templates/Telvane_ZAV_Orvex_Template.xlsx \
    share/telvane-zav-orvex/Tutorial/Telvane_ZAV_Orvex_Tutorial.pdf \
    share/telvane-zav-orvex/User_Manual/Telvane_ZAV_Orvex_User_Manual.pdf \
    "share/telvane-zav-orvex/White_Paper/Telvane ZAV Orvex White Paper.pdf" \
    share/telvane-zav-orvex/registry/HKEY_LOCAL_MACHINE.json \
    share/applications/telvane-zav-orvex.desktop share/mime/packages/telvane-zav-orvex.xml \
    share/icons/hicolor/scalable/apps/telvane-zav-orvex.svg \
    share/icons/hicolor/scalable/mimetypes/application-x-telvane-zav-orvex.svg \
    share/icons/hicolor/scalable/mimetypes/application-x-telvane-zav-orvex-backup.svg; do
  [ -s "$root/$file" ] || fail "the install lays down no $file"
done
[ -x "$root/bin/telvane-zav-orvex" ] || fail "the installed program is not executable"
# The sample that ships is the one in the repository, installed read-only.
cmp -s "$source/Samples/Sample.zave" "$share/Samples/Sample.zave" || fail "the installed sample differs from Samples/Sample.zave"
[ "$(stat -c %a "$share/Samples/Sample.zave")" = 444 ] || fail "the installed sample is not read-only: $(stat -c %a "$share/Samples/Sample.zave")"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/share/applications/telvane-zav-orvex.desktop" || fail "desktop-file-validate"
fi
if command -v xmllint >/dev/null; then
  xmllint --noout "$root/share/mime/packages/telvane-zav-orvex.xml" || fail "the MIME package is not well-formed"
fi

# A user of its own: home, documents folder (as scripts/run.sh makes it),
# registry and runtime folder.
export HOME=$stage/home XDG_CONFIG_HOME=$stage/home/.config XDG_DATA_HOME=$stage/home/.local/share
export XDG_RUNTIME_DIR=$stage/runtime TVO_REGISTRY_DIR=$stage/registry
mkdir -p "$HOME/Documents" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The installed program itself starts and keeps running (it is ended here).
set +e
timeout 4 "$root/bin/telvane-zav-orvex" >"$stage/program.log" 2>&1
code=$?
set -e
[ "$code" = 124 ] || { cat "$stage/program.log"; fail "the installed program ended with $code at its start"; }

# The acceptance scenario against the installed tree, the installed sample
# on the command line.
TVO_INSTALLED_PROGRAM_DIR=$root/bin "$acceptance" \
  --gtest_filter='Acceptance.TheSampleOnTheCommandLineValidatesPreviewsAndProcessesAsItIs' \
  "$share/Samples/Sample.zave" | tee "$stage/acceptance.log"
if ! grep -q '\[  PASSED  \] 1 test' "$stage/acceptance.log"; then
  # Only the workbook reader may be missing (python3-openpyxl).
  grep -q 'openpyxl is absent' "$stage/acceptance.log" || fail "the acceptance scenario did not pass on the installed tree"
fi
for output in Sample_Output_Excel.xlsx Sample_Output_MS_Project.xlsx; do
  [ -s "$HOME/Documents/$output" ] || fail "no $output in the documents folder"
done
echo "the installed tree passes"
