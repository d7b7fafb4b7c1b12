#!/usr/bin/env bash
# Installs PCRE2's development files when missing, for the regular-expression benchmark only (its
# second reference beside std::regex), through the project's one set-up script.
set -euo pipefail
exec bash "$(dirname "$0")/../scripts/setup.sh" libpcre2-dev
