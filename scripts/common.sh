# Shared by run.sh, test.sh and the packaging scripts: install what is missing, then configure and
# build into build/.
# shellcheck shell=bash

MARVENTO_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-charts-dev libqt6opengl6-dev
  libxkbcommon-dev libgl-dev libgtest-dev libgmock-dev googletest libbenchmark-dev libboost-math-dev
  qt6-translations-l10n libxlsxwriter-dev zlib1g-dev python3-openpyxl)

marvento_install_missing() {
  marvento_installa_pacchetti "${MARVENTO_PACKAGES[@]}"
}

# Installs those of the Debian packages given that are missing (as root), or says which they are.
marvento_installa_pacchetti() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Marvento needs these Debian packages: ${missing[*]}" >&2
    echo "Install them as root: apt-get install -y --no-install-recommends ${missing[*]}" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || { echo "apt-get update failed" >&2; return 1; }
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
    echo "Could not install: ${missing[*]}" >&2; return 1; }
}

# apt-get source needs deb-src entries: when apt has no source of package $1, adds them (as root),
# made from the machine's own deb entries (deb822 .sources files and one-line .list files alike),
# so that sources come from wherever the machine's packages come from.
marvento_deb_src() {
  local list=/etc/apt/sources.list.d/marvento-deb-src.sources f
  apt-cache showsrc "$1" 2>/dev/null | grep -q '^Package:' && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "apt has no deb-src entries: run this script once as root to add them" >&2
    return 1
  fi
  echo "== Adding deb-src entries beside the machine's deb entries ($list)" >&2
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && [ "$f" != "$list" ] || continue
      # Each stanza whose types are "deb" only, again with "deb-src".
      awk 'BEGIN { RS = ""; ORS = "\n\n" } /(^|\n)Types:[ \t]*deb[ \t]*(\n|$)/ {
             sub(/Types:[ \t]*deb[ \t]*(\n|$)/, "Types: deb-src\n"); print }' "$f"
    done
  } >"$list.tmp"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f"
  done >"${list%.sources}.list.tmp"
  mv "$list.tmp" "$list"
  if [ -s "${list%.sources}.list.tmp" ]; then
    mv "${list%.sources}.list.tmp" "${list%.sources}.list"
  else
    rm -f "${list%.sources}.list.tmp"
  fi
  apt-get update -qq
}

marvento_build() {
  local dir=$1; shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVENTO_WERROR=ON "$@" >/dev/null || return 1
  fi
  cmake --build "$dir" --parallel "$(nproc)"
}
