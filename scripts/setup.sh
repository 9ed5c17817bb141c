# Shared by run.sh and test.sh: installs what is missing, then configures
# and builds into the folder given as first argument with the CMake options
# that follow. Sourced, not run.

# Installed without recommended packages, so the list names every package
# that the build finds, also where another one only recommends it:
# qt6-base-dev recommends libqt6opengl6-dev, and Qt's Charts configuration
# needs its OpenGL module. scripts/check_install_list.py checks the list
# against what a configured build found. CPack's Debian package needs
# dpkg-shlibdeps (dpkg-dev) and file to find its dependencies: without them
# it quietly makes a package that depends on nothing.
packages=(
  cmake ninja-build g++ libfmt-dev libgtest-dev libgmock-dev libbenchmark-dev gemmi-dev
  qt6-base-dev libqt6opengl6-dev qt6-charts-dev qt6-svg-dev libqscintilla2-qt6-dev libgl1-mesa-dev
  xvfb xauth clang-14 libclang-rt-14-dev
  python3 python3-matplotlib libssl3
  dpkg-dev file desktop-file-utils
)

install_missing_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
}

configure_and_build() {
  configure "$@"
  cmake --build "$1"
}

# Fails, naming the file and its package, when the build configured in the
# folder given found a file that no package of the list brings.
check_install_list() {
  /usr/bin/python3 scripts/check_install_list.py "$1" "${packages[@]}"
}
