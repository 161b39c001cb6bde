#!/usr/bin/env bash
# Installs the Debian packages listed in debian-packages.txt that are missing
# and generates the locales the tests run under.  Safe to run again: it does
# nothing when everything is there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
mapfile -t wanted < <(grep -vE '^\s*(#|$)' "$here/debian-packages.txt")
missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run under locales with other number and date forms
# (scripts/test.sh runs suites under German, and the locale digests run the
# same files under each): a decimal comma and a full stop between thousands
# (de_DE), a no-break space between thousands (fr_FR, pl_PL), a dotless i
# (tr_TR), a two-digit year in the short date (en_US, de_DE, es_ES), no
# thousands separator in a number of four digits (es_ES, pl_PL), the minus
# sign U+2212 (sv_SE), Arabic-Indic digits (ar_EG, fa_IR); numbers held as
# text are read under locales that group with a no-break space (pl_PL,
# et_EE, cs_CZ), write their own minus and direction marks (et_EE, he_IL, ur_PK)
# or another currency (en_GB); month names in two grammatical cases, one the
# start of another (cs_CZ: "červen", June, and "červenec", July).  Number
# and date texts read the same under every one of them, so they include the
# forms that differ most: apostrophes between thousands (de_CH, fr_CH), India's
# groups (hi_IN, en_IN), the Arabic decimal mark (ps_AF), year-first dates
# with full stops (hu_HU, ko_KR) or slashes (ja_JP, zh_CN), month names
# with full stops or digits (th_TH, vi_VN), a dotless i in capitals (tr_TR),
# and more locales that write dates with full stops (da_DK, fi_FI, nb_NO,
# ru_RU, uk_UA) or dashes (nl_NL) and group with full stops (it_IT, pt_BR)
# or blanks (de_AT), and a long date whose weekday takes a word after it
# (mn_MN).  The tests of number and date texts read this list.
# C.UTF-8 comes with the C library.
# Generated from the package locales, all of them by one locale-gen, only
# when one is missing.
generated=$(locale -a 2>/dev/null || true)
enabled=()
for locale in de_DE.UTF-8 en_US.UTF-8 fr_FR.UTF-8 tr_TR.UTF-8 ar_EG.UTF-8 fa_IR.UTF-8 \
              es_ES.UTF-8 pl_PL.UTF-8 sv_SE.UTF-8 en_GB.UTF-8 et_EE.UTF-8 he_IL.UTF-8 ur_PK.UTF-8 cs_CZ.UTF-8 \
              da_DK.UTF-8 de_CH.UTF-8 fi_FI.UTF-8 fr_CH.UTF-8 hu_HU.UTF-8 ko_KR.UTF-8 nb_NO.UTF-8 ru_RU.UTF-8 \
              uk_UA.UTF-8 th_TH.UTF-8 vi_VN.UTF-8 ps_AF.UTF-8 hi_IN.UTF-8 en_IN.UTF-8 de_AT.UTF-8 it_IT.UTF-8 \
              ja_JP.UTF-8 zh_CN.UTF-8 pt_BR.UTF-8 nl_NL.UTF-8 mn_MN.UTF-8; do
  if ! grep -qix "${locale/UTF-8/utf8}" <<<"$generated"; then
    line="$locale ${locale#*.}"
    if grep -qx "# *$line" /etc/locale.gen; then
      "${sudo_cmd[@]}" sed -i "s/^# *$line\$/$line/" /etc/locale.gen
    elif ! grep -qx "$line" /etc/locale.gen; then
      echo "$line" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    fi
    enabled+=("$locale")
  fi
done
if [ ${#enabled[@]} -gt 0 ]; then
  echo "Generating the locales ${enabled[*]}"
  "${sudo_cmd[@]}" locale-gen
fi
