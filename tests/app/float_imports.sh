#!/bin/sh
# Fails when game logic calls one of the float functions whose last bit differs
# between x86-64 and aarch64 glibc; use lap::det (platform/core/DetMath.h).
# Rendering is left out: each CPU's rasteriser draws differently anyway.
# Usage: float_imports.sh NM LIBRARY...
nm="$1"; shift
status=0
for lib in "$@"; do
  found=$("$nm" --undefined-only "$lib" 2>/dev/null | awk '{print $NF}' | sed 's/@.*//' | grep -xE 'tanf|asinf|acosf|atanf|atan2f' | sort -u)
  if [ -n "$found" ]; then
    echo "$(basename "$lib") calls $(echo $found): use lap::det from platform/core/DetMath.h instead, so both CPUs agree." >&2
    status=1
  fi
done
[ $status -eq 0 ] && echo "no CPU-dependent float trigonometry in $# game libraries"
exit $status
