#!/bin/sh
# Writes the complete example of docs/atlas.md (the indented block under its heading
# "A complete example") as a place list of its own, for a teacher to copy and change.
# Usage: tools/doc_example.sh ATLAS_MD OUT
set -eu
awk '
/^## / { inside = ($0 == "## A complete example"); next }
!inside { next }
/^    / { for (; blank > 0; blank--) print ""; print substr($0, 5); lines++; next }
/^[ \t]*$/ { if (lines) blank++; next }
{ exit 1 }
END { if (!lines) exit 1 }
' "$1" >"$2.tmp" || { rm -f "$2.tmp"; echo "doc_example.sh: no complete example in $1" >&2; exit 1; }
mv "$2.tmp" "$2"
