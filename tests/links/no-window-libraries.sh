#!/bin/sh
# Fails when the program loads a library of the window (SDL, X11, D-Bus, ...)
# or of the pictures, directly or through another library.
# usage: no-window-libraries.sh PROGRAM
program=$1
libraries=$(ldd "$program") || { echo "ldd failed on $program"; exit 1; }
forbidden=$(printf '%s\n' "$libraries" | grep -Ei 'libSDL|libX|libxcb|libdbus|libwayland|libxkb|libpulse|libasound|libpng|libgif|libz\.' || true)
if [ -n "$forbidden" ]; then
  echo "$program loads libraries it does not use:"
  printf '%s\n' "$forbidden"
  exit 1
fi
echo "$program loads: $(printf '%s\n' "$libraries" | awk '{print $1}' | tr '\n' ' ')"
