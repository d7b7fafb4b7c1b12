#!/usr/bin/env bash
# Installs PCRE2's development files with apt-get when missing, for the regular-expression benchmark
# only (its second reference beside std::regex). Quick when present: it only asks dpkg.
set -euo pipefail

package=libpcre2-dev
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    exit 0
fi
echo "Installing: $package"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "$package"
