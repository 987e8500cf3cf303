#!/usr/bin/env bash
set -eu
echo "no fuzz harnesses yet"
