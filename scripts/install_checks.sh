# Shared by test.sh: what a user installs, checked as a user meets it. Sourced,
# not run; every check fails the script (set -e) with a line saying what is wrong.

# The files that `cmake --install` puts below its prefix, one per line.
installed_files_list=scripts/installed_files.txt

# Fails, listing the differences, when the files below the folder given are
# not those of the list.
compare_with_installed_files() {
  local prefix_dir=$1 what=$2 found
  found=$(cd "$prefix_dir" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort)
  if ! diff -u "$installed_files_list" - <<<"$found"; then
    echo "$what holds other files than $installed_files_list (- missing, + extra)."
    return 1
  fi
}

# Symtrove as installed, from a folder outside the checkout, on a copy of the
# example: it must end normally and write its listing to the end.
run_installed_symtrove() {
  local program=$1 scratch last
  scratch=$(mktemp -d)
  cp examples/symtrove/mnf2.qvl "$scratch/"
  last=$(cd "$scratch" && "$program" mnf2 | tail -n 1)
  if [ "$last" != " => Normal End ... Results in file: mnf2.stv" ]; then
    echo "The installed symtrove did not end normally; its last line: $last"
    return 1
  fi
  # The listing closes with a rule of 80 dashes after the last basis function.
  if [ "$(tail -n 1 "$scratch/mnf2.stv")" != "$(printf -- '-%.0s' {1..80})" ]; then
    echo "The installed symtrove's listing $scratch/mnf2.stv does not end with its closing rule."
    return 1
  fi
  rm -rf "$scratch"
}

# Velinor as installed, offscreen, from a folder outside the checkout, with a
# home of its own, on a copy of the examples: after 5 s it must still run and
# have written its settings file.
run_installed_velinor() {
  local program=$1 scratch velinor alive=0
  scratch=$(mktemp -d)
  mkdir "$scratch/home" "$scratch/runtime"
  chmod 700 "$scratch/runtime"
  cp -r examples "$scratch/examples"
  (cd "$scratch" && exec env -u XDG_CONFIG_HOME -u TARVIK HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
    QT_QPA_PLATFORM=offscreen "$program" "$scratch/examples/single.pcr" >"$scratch/log" 2>&1) &
  velinor=$!
  sleep 5
  kill -0 "$velinor" 2>/dev/null && alive=1
  kill "$velinor" 2>/dev/null || true
  wait "$velinor" 2>/dev/null || true
  if [ "$alive" -ne 1 ]; then
    echo "The installed velinor ended within 5 s; what it wrote:"
    cat "$scratch/log"
    return 1
  fi
  if [ ! -s "$scratch/home/.config/Velinor/Velinor.cfg" ]; then
    echo "The installed velinor wrote no settings file $scratch/home/.config/Velinor/Velinor.cfg."
    return 1
  fi
  rm -rf "$scratch"
}

# Installs the build folder given into a scratch DESTDIR, compares the files
# with the list and runs both programs from there.
check_staged_install() {
  local build=$1 stage
  stage=$(mktemp -d)
  DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
  compare_with_installed_files "$stage/usr" "The staged install of $build"
  desktop-file-validate "$stage/usr/share/applications/velinor.desktop"
  run_installed_symtrove "$stage/usr/bin/symtrove"
  run_installed_velinor "$stage/usr/bin/velinor"
  rm -rf "$stage"
  echo "The staged install of $build holds the listed files, and both programs ran from it."
}

# Makes the Debian package in the build folder given and checks what it holds
# and that its dependencies were found from the libraries the programs link.
check_debian_package() {
  local build=$1 package depends contents log
  rm -f "$build"/velinor_*.deb
  log=$(mktemp)
  if ! (cd "$build" && cpack -G DEB) >"$log" 2>&1; then
    cat "$log"
    return 1
  fi
  rm -f "$log"
  package=$(ls "$build"/velinor_*.deb)
  depends=$(dpkg-deb -f "$package" Depends)
  for library in libc6 libqt6widgets6; do
    if ! grep -qE "(^|, )$library( |,|$)" <<<"$depends"; then
      echo "The package $package does not depend on $library; its Depends: $depends"
      return 1
    fi
  done
  contents=$(mktemp -d)
  dpkg-deb -x "$package" "$contents"
  compare_with_installed_files "$contents/usr" "The package $package"
  # Its Velinor is the one built for it, which leaves updates to the package manager.
  strip -o "$contents/packaged-velinor" "$build/velinor/packaged/velinor"
  if ! cmp -s "$contents/usr/bin/velinor" "$contents/packaged-velinor"; then
    echo "The package $package holds another velinor than $build/velinor/packaged/velinor."
    return 1
  fi
  rm -rf "$contents"
  echo "Made $package; Depends: $depends"
}
