#!/bin/sh
# Copies the demo stories from $1 to $2 for installing: a descriptor's name
# ending in the byte FFh ends in U+00A0 instead (the viewer reads both), so
# that every installed file name is UTF-8.
set -eu
export LC_ALL=C
rm -rf "$2"
mkdir -p "$2"
ff=$(printf '\377')
nbsp=$(printf '\302\240')
for file in "$1"/*; do
  name=${file##*/}
  case $name in
    *"$ff") name=${name%"$ff"}$nbsp ;;
  esac
  cp "$file" "$2/$name"
  chmod 0644 "$2/$name"
done
