#!/usr/bin/env bash
# Test stages beyond the main CTest run (sanitizer builds and the like) are added here.
set -eu
exit 0
