#!/usr/bin/env bash
# Runs the locale digest program once under each locale (LANG and LC_ALL
# set, as a user's machine has them) and compares each digest with
# C.UTF-8's, printing the lines that differ.  Fails when a locale is not
# generated (scripts/setup.sh generates them), when a run's own checks fail,
# or when a digest differs.
#
#   compare_locales.sh LOCALE_DIGEST_PROGRAM
#
# TVO_LOCALE_DIGESTS=<folder> keeps the digests there (digest-<locale>.txt);
# TVO_LOCALES="C.UTF-8 fa_IR.UTF-8 ..." compares those locales instead;
# TVO_LOCALE_DIFF_LINES sets how many differing lines each locale prints (60).
set -uo pipefail
program=$1
reference=C.UTF-8
# TVO_LOCALES names others to compare (any that setup.sh generates).
read -r -a locales <<<"${TVO_LOCALES:-C.UTF-8 en_US.UTF-8 de_DE.UTF-8 es_ES.UTF-8 fr_FR.UTF-8 pl_PL.UTF-8 sv_SE.UTF-8 tr_TR.UTF-8 ar_EG.UTF-8 fa_IR.UTF-8 he_IL.UTF-8 ur_PK.UTF-8 cs_CZ.UTF-8}"
[ "${locales[0]}" = "$reference" ] || locales=("$reference" "${locales[@]}")
shown=${TVO_LOCALE_DIFF_LINES:-60}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
keep=${TVO_LOCALE_DIGESTS:-}
[ -n "$keep" ] && mkdir -p "$keep"

available=$(locale -a 2>/dev/null)
failed=0
for name in "${locales[@]}"; do
  if ! grep -qix "${name/UTF-8/utf8}" <<<"$available"; then
    echo "FAILED: $name is not generated on this machine: scripts/setup.sh generates it"
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1

for name in "${locales[@]}"; do
  digest=$work/digest-$name.txt
  env -u LANGUAGE -u LC_NUMERIC -u LC_TIME -u LC_MESSAGES LANG="$name" LC_ALL="$name" "$program" "$digest"
  status=$?
  if [ ! -f "$digest" ]; then
    echo "FAILED: $name: the digest program wrote no digest (exit code $status)"
    failed=1
    continue
  fi
  if [ $status -ne 0 ]; then
    echo "FAILED: $name: checks that every locale must pass:"
    grep -a $'^check\t.*\tFAILED' "$digest" | sed 's/^/    /'
    failed=1
  fi
  [ -n "$keep" ] && cp "$digest" "$keep/"
done

ref=$work/digest-$reference.txt
[ -f "$ref" ] || exit 1
for name in "${locales[@]}"; do
  [ "$name" = "$reference" ] && continue
  digest=$work/digest-$name.txt
  [ -f "$digest" ] || continue
  if ! cmp -s "$ref" "$digest"; then
    failed=1
    differences=$(diff "$ref" "$digest" | grep -c '^[<>]')
    echo "FAILED: $name differs from $reference in $differences lines (< $reference, > $name); by what they hold:"
    # Each differing line counted by its definition and what it holds (a
    # cell's sheet), so that the sheets and parts at fault show at once.
    diff "$ref" "$digest" | grep -a '^[<>]' | awk -F'\t' '
      { side = substr($1, 1, 1); def = substr($1, 3)
        what = $2; if (what == "cell") { split($3, at, "!"); what = "cells of " at[1] }
        if (def == "data file") key = "the saved data file"
        else if (def == "check") key = "check: " what
        else key = "definition " def ": " what
        count[key] += 1 }
      END { for (k in count) printf "    %s: %d lines\n", k, count[k] }' | sort
    echo "  the first $shown:"
    diff "$ref" "$digest" | grep -a '^[<>]' | head -n "$shown" | sed 's/^/    /'
  fi
done
if [ $failed -eq 0 ]; then
  echo "Every locale gave the digest of $reference: ${locales[*]}"
fi
exit $failed
